#pragma once

#include "RecordBackend.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The records in one SQLite file, every value bound as a parameter. Each commit is synced to
// the disk before it counts as written.
class SqliteRecords : public RecordBackend {
public:
    static std::unique_ptr<SqliteRecords> open(const std::filesystem::path& file, std::string& error);
    ~SqliteRecords() override;
    SqliteRecords(const SqliteRecords&) = delete;
    SqliteRecords& operator=(const SqliteRecords&) = delete;

    bool write(const RecordBatch& batch, long long& newDevices, std::string& error) override;
    bool count(Stats& stats, std::string& error) override;
    bool rollUp(long long before, std::string& error) override;

private:
    explicit SqliteRecords(sqlite3* db) : db_(db) {}
    sqlite3_stmt* prepared(std::string_view sql);
    bool run(std::string_view sql, std::string& error);
    bool insertAll(const RecordBatch& batch, long long& newDevices);
    bool single(std::string_view sql, long long& n);
    bool addCounts(std::string_view sql, std::map<std::string, long long, std::less<>>& counts);

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace server
