#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct Stats {
    std::map<int, long long> installsByOs;  // os code of the report: 1 iOS, 2 any other
    std::map<std::string, long long> adLoadsByPage;
    std::map<std::string, long long> adClicksByPage;
    long long pushRegistrations = 0;
    long long pushDevices = 0;
    long long videoSettingsRequests = 0;
};

struct AdEvent {
    std::string_view page;      // "fotter", "600_500", "house", "wall", ...
    std::string_view creative;  // id of the creative or app
    long long xram = 0;
    std::string_view adId;
    int appId = 0;
};

struct PushRegistration {
    std::string_view registrationId;
    std::string_view appId;
    std::string_view clientId;
    std::string_view apnDiv;
};

// The server's records in one SQLite file, every value bound as a parameter. Request
// threads only queue their rows; one writer thread commits whatever has queued meanwhile in
// a single transaction, so a burst of ad loads costs one commit, not one each.
class RecordStore {
public:
    static std::unique_ptr<RecordStore> open(const std::filesystem::path& file, std::string& error);
    ~RecordStore();  // writes what is still queued
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    void recordAdLoad(const AdEvent& event);
    void recordAdClick(const AdEvent& event);
    void recordInstall(int os, long long ram);
    void recordPushRegistration(const PushRegistration& registration);
    void recordVideoSettingsRequest(int appId);
    Stats stats();  // counts every row queued before the call

private:
    using Value = std::variant<std::string, long long>;
    struct Row {
        const char* sql;
        std::vector<Value> values;  // the time of the event is added last
    };

    explicit RecordStore(sqlite3* db);
    void queue(const char* sql, std::vector<Value> values);
    void flush();
    void writeLoop();
    void writeBatch(const std::vector<Row>& rows);
    sqlite3_stmt* prepared(std::string_view sql);
    long long count(std::string_view sql);
    std::map<std::string, long long> countsByText(std::string_view sql);

    sqlite3* db_;
    std::mutex dbMutex_;  // the connection and its statements
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::condition_variable drained_;
    std::vector<Row> pending_;
    bool writing_ = false;
    bool closing_ = false;
    std::thread writer_;
};

}  // namespace server
