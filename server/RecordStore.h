#pragma once

#include "RecordBackend.h"
#include "RecordBatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace server {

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

// The server's records in front of their backend. Request threads only queue their rows, each
// thread in a lane of its own so that they do not wait on each other; one writer thread
// writes whatever has queued meanwhile in every lane as one transaction, so a burst of rows
// costs one commit. A row is counted when queued, so the statistics answer from the counters
// at once. Reports answer once their row is durable (whenWritten); ad loads, clicks and video
// settings requests are counts whose answers do not wait, so a crash can cost those queued
// since the last commit, unless the writer falls behind by `maxBacklog` rows: then they wait
// too, which holds the queue (and the memory it takes) to about that size.
// Every `rollUpEvery` the writer rolls up the old ad loads and counts the records afresh, so
// that servers sharing one database take in each other's rows.
class RecordStore {
public:
    using Written = std::function<void(bool durable)>;

    // Rolls up the ad loads older than `keepAdLoadsDays` and counts what is stored.
    static std::unique_ptr<RecordStore> open(std::unique_ptr<RecordBackend> backend, int keepAdLoadsDays,
                                             std::size_t maxBacklog, std::string& error,
                                             std::chrono::milliseconds rollUpEvery = std::chrono::hours(1));
    ~RecordStore();  // writes what is still queued
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Each gives the number of the batch its row went into, for whenWritten, or 0 when the
    // answer need not wait for it.
    std::uint64_t recordAdLoad(const AdEvent& event);
    std::uint64_t recordAdClick(const AdEvent& event);
    std::uint64_t recordVideoSettingsRequest(int appId);
    std::uint64_t recordInstall(int os, long long ram);
    std::uint64_t recordPushRegistration(const PushRegistration& registration);
    // Calls `done` once batch `ticket` is written or has failed, on the writer thread (or at
    // once when that has happened already).
    void whenWritten(std::uint64_t ticket, Written done);
    Stats stats();

private:
    // Where one request thread queues its rows, with their counts until the writer takes them.
    struct Lane {
        std::mutex mutex;
        RecordBatch pending;
        Stats queued;             // the rows of `pending`
        std::uint64_t batch = 1;  // the number of the batch that takes `pending`
        RecordBatch taken;        // the writer's, so that the two batches trade their room
    };

    RecordStore(std::unique_ptr<RecordBackend> backend, Stats stored, long long keepSeconds, std::size_t maxBacklog,
                std::chrono::milliseconds rollUpEvery);
    Lane& lane();  // the calling thread's
    template <typename Add>
    std::uint64_t queue(bool report, Add add);
    void writeLoop();
    void writeOne(std::unique_lock<std::mutex>& lock);
    void rollUpAndRecount(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<RecordBackend> backend_;
    const long long keepSeconds_;
    const std::size_t maxBacklog_;
    const std::chrono::milliseconds rollUpEvery_;

    std::vector<std::unique_ptr<Lane>> lanes_;
    std::atomic<std::size_t> queuedRows_{0};  // in the lanes, not yet taken
    std::atomic<std::size_t> backlog_{0};     // rows queued or being written

    std::mutex mutex_;  // what follows; taken before any lane's
    std::condition_variable queued_;
    RecordBatch writing_;  // the writer's, between taking the lanes and the next time
    Stats counts_;         // what is stored and what the writer has taken from the lanes
    std::uint64_t nextBatch_ = 1;
    std::uint64_t finished_ = 0;      // the last batch written or failed
    std::set<std::uint64_t> failed_;  // recent failed batches
    std::vector<std::pair<std::uint64_t, Written>> waiters_;
    bool closing_ = false;
    std::thread writer_;
};

// The records of `database`: a postgresql:// address, or, when empty, the SQLite file
// "kabemi-server.db" in `dataDir`.
std::unique_ptr<RecordBackend> openRecordBackend(const std::string& database, const std::filesystem::path& dataDir,
                                                 std::string& error);

}  // namespace server
