/*
 * Queues event rows in memory and writes them to SQLite from one background thread. The record
 * methods build a row and pass it to queue; writeLoop takes all waiting rows at once and
 * writeBatch commits them together. queueMutex_ guards the waiting rows and the two flags,
 * dbMutex_ the connection and its cached statements, and no thread holds both at once. stats waits
 * through flush for the queue to drain before it counts.
 */
#include "RecordStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace server {
namespace {

// Run at each open. An existing table is left as it is, so a column changed here does not reach a
// file that already has the table.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS installs(
  id INTEGER PRIMARY KEY, os INTEGER NOT NULL, ram INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ad_loads(
  id INTEGER PRIMARY KEY, page TEXT NOT NULL, creative TEXT NOT NULL, xram INTEGER NOT NULL,
  ad_id TEXT NOT NULL, app_id INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ad_clicks(
  id INTEGER PRIMARY KEY, page TEXT NOT NULL, creative TEXT NOT NULL, xram INTEGER NOT NULL,
  ad_id TEXT NOT NULL, app_id INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push_registrations(
  id INTEGER PRIMARY KEY, registration_id TEXT NOT NULL, app_id TEXT NOT NULL,
  client_id TEXT NOT NULL, apn_div TEXT NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS video_settings_requests(
  id INTEGER PRIMARY KEY, app_id INTEGER NOT NULL, at INTEGER NOT NULL);
)sql";

long long nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<RecordStore> RecordStore::open(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite can hand back a connection even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Wait up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // WAL without a sync per commit: a crash of the server loses no committed row, and what a
    // power cut could cost is a few ad counts.
    char* message = nullptr;
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = "cannot set up " + file.string() + ": " + (message ? message : "unknown error");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection and closes it in its destructor.
    return std::unique_ptr<RecordStore>(new RecordStore(db));
}

// The thread starts inside the constructor and uses the other members at once, so writer_ has to
// stay the last member declared.
RecordStore::RecordStore(sqlite3* db) : db_(db), writer_([this] { writeLoop(); }) {}

// The order matters: the writer drains the queue and ends before its statements are finalized, and
// sqlite3_close refuses a connection that still has statements.
RecordStore::~RecordStore() {
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;
    }
    queued_.notify_one();
    writer_.join();
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

// Stamps the row with the time of the event, not of the write. As the stamp goes last, each INSERT
// must name "at" as its last column. The row keeps the bare sql pointer, so the text must outlive
// it; the callers pass literals.
void RecordStore::queue(const char* sql, std::vector<Value> values) {
    values.emplace_back(nowSeconds());
    {
        std::lock_guard lock(queueMutex_);
        pending_.push_back({sql, std::move(values)});
    }
    queued_.notify_one();
}

void RecordStore::flush() {
    std::unique_lock lock(queueMutex_);
    // An empty queue is not enough: writeLoop empties it before the batch is written, and writing_
    // covers that gap.
    drained_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void RecordStore::writeLoop() {
    std::unique_lock lock(queueMutex_);
    while (true) {
        queued_.wait(lock, [this] { return closing_ || !pending_.empty(); });
        // Closing alone does not end the loop; rows still waiting are written first.
        if (pending_.empty()) return;  // closing, and everything is written
        std::vector<Row> batch;
        batch.swap(pending_);
        // Set under the same lock as the swap, so flush cannot see an empty queue with the batch
        // unwritten. Unlocking then lets requests queue rows during the write.
        writing_ = true;
        lock.unlock();
        writeBatch(batch);
        lock.lock();
        writing_ = false;
        drained_.notify_all();
    }
}

void RecordStore::writeBatch(const std::vector<Row>& rows) {
    std::lock_guard lock(dbMutex_);
    int failed = 0;
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (const Row& row : rows) {
        sqlite3_stmt* statement = prepared(row.sql);
        if (!statement) {
            ++failed;
            // A row that fails is counted and skipped; the others still go into the transaction.
            continue;
        }
        // SQLite numbers parameters from 1, so the order of the values must match the column list
        // of the INSERT.
        int index = 1;
        for (const Value& value : row.values) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                sqlite3_bind_text(statement, index++, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(statement, index++, std::get<long long>(value));
            }
        }
        if (sqlite3_step(statement) != SQLITE_DONE) ++failed;
        sqlite3_reset(statement);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Without the commit no row of the batch is kept, so all of them count as lost.
        failed = static_cast<int>(rows.size());
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Nobody waits for a row any more, so a loss is at least said.
    if (failed > 0) std::fprintf(stderr, "kabemi-server: %d records not written: %s\n", failed, sqlite3_errmsg(db_));
}

// The caller must hold dbMutex_. Statements are cached by their text and stay owned by
// statements_, so callers reset but never finalize them. A failed preparation returns null and is
// not cached, so the next call tries again.
sqlite3_stmt* RecordStore::prepared(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) {
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
}

// The views are copied into strings, because the row may be written after the caller's text is
// gone.
void RecordStore::recordAdLoad(const AdEvent& e) {
    queue("INSERT INTO ad_loads(page, creative, xram, ad_id, app_id, at) VALUES(?, ?, ?, ?, ?, ?)",
          {std::string(e.page), std::string(e.creative), e.xram, std::string(e.adId), static_cast<long long>(e.appId)});
}

void RecordStore::recordAdClick(const AdEvent& e) {
    queue("INSERT INTO ad_clicks(page, creative, xram, ad_id, app_id, at) VALUES(?, ?, ?, ?, ?, ?)",
          {std::string(e.page), std::string(e.creative), e.xram, std::string(e.adId), static_cast<long long>(e.appId)});
}

void RecordStore::recordInstall(int os, long long ram) {
    queue("INSERT INTO installs(os, ram, at) VALUES(?, ?, ?)", {static_cast<long long>(os), ram});
}

void RecordStore::recordPushRegistration(const PushRegistration& r) {
    queue("INSERT INTO push_registrations(registration_id, app_id, client_id, apn_div, at) VALUES(?, ?, ?, ?, ?)",
          {std::string(r.registrationId), std::string(r.appId), std::string(r.clientId), std::string(r.apnDiv)});
}

void RecordStore::recordVideoSettingsRequest(int appId) {
    queue("INSERT INTO video_settings_requests(app_id, at) VALUES(?, ?)", {static_cast<long long>(appId)});
}

// Gives 0 when the query fails, the same as for an empty table. The caller holds dbMutex_.
long long RecordStore::count(std::string_view sql) {
    sqlite3_stmt* statement = prepared(sql);
    long long n = 0;
    if (statement && sqlite3_step(statement) == SQLITE_ROW) n = sqlite3_column_int64(statement, 0);
    if (statement) sqlite3_reset(statement);
    return n;
}

// Expects a text in the first column and a number in the second. The key is copied into the map
// before the next step makes SQLite's pointer invalid.
std::map<std::string, long long> RecordStore::countsByText(std::string_view sql) {
    std::map<std::string, long long> counts;
    sqlite3_stmt* statement = prepared(sql);
    if (!statement) return counts;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        counts[key ? key : ""] = sqlite3_column_int64(statement, 1);
    }
    sqlite3_reset(statement);
    return counts;
}

Stats RecordStore::stats() {
    // Must come before the lock: the writer needs dbMutex_ to finish its batch, so waiting while
    // holding it would never end.
    flush();
    std::lock_guard lock(dbMutex_);
    Stats s;
    // The os code travels as text to reuse countsByText and is turned back into a number here.
    for (const auto& [os, n] : countsByText("SELECT CAST(os AS TEXT), COUNT(*) FROM installs GROUP BY os")) {
        s.installsByOs[std::stoi(os)] = n;
    }
    s.adLoadsByPage = countsByText("SELECT page, COUNT(*) FROM ad_loads GROUP BY page");
    s.adClicksByPage = countsByText("SELECT page, COUNT(*) FROM ad_clicks GROUP BY page");
    s.pushRegistrations = count("SELECT COUNT(*) FROM push_registrations");
    // Three registrations, two of them with the same registration_id, count as 3 above and 2 here.
    s.pushDevices = count("SELECT COUNT(DISTINCT registration_id) FROM push_registrations");
    s.videoSettingsRequests = count("SELECT COUNT(*) FROM video_settings_requests");
    return s;
}

}  // namespace server
