/*
 * Keeps the server's records in one SQLite file and counts them back. open hands out an object
 * only once the tables exist; write then stores a batch in one transaction, all of it or nothing.
 * rollUp folds old ad loads into daily totals, and count adds those totals to the rows still kept
 * singly. The methods share one connection and a cache of prepared statements, so whoever steps a
 * statement resets it before returning, and calls must not overlap.
 */
#include "SqliteRecords.h"

#include <sqlite3.h>

namespace server {
namespace {

// Runs at every open, so each statement must be harmless when repeated. IF NOT EXISTS leaves an
// existing table as it is: a column added here does not reach a file made earlier. push_devices is
// filled from the registrations only while it is empty, with repeated ids collapsed by OR IGNORE.
// The primary key of ad_load_days is what rollUp's ON CONFLICT relies on.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS installs(
  id INTEGER PRIMARY KEY, os INTEGER NOT NULL, ram INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ad_loads(
  id INTEGER PRIMARY KEY, page TEXT NOT NULL, creative TEXT NOT NULL, xram INTEGER NOT NULL,
  ad_id TEXT NOT NULL, app_id INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ad_load_days(
  day INTEGER NOT NULL, page TEXT NOT NULL, creative TEXT NOT NULL, app_id INTEGER NOT NULL,
  loads INTEGER NOT NULL, PRIMARY KEY(day, page, creative, app_id));
CREATE TABLE IF NOT EXISTS ad_clicks(
  id INTEGER PRIMARY KEY, page TEXT NOT NULL, creative TEXT NOT NULL, xram INTEGER NOT NULL,
  ad_id TEXT NOT NULL, app_id INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push_registrations(
  id INTEGER PRIMARY KEY, registration_id TEXT NOT NULL, app_id TEXT NOT NULL,
  client_id TEXT NOT NULL, apn_div TEXT NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push_devices(registration_id TEXT PRIMARY KEY);
INSERT OR IGNORE INTO push_devices SELECT registration_id FROM push_registrations
  WHERE NOT EXISTS (SELECT 1 FROM push_devices);
CREATE TABLE IF NOT EXISTS video_settings_requests(
  id INTEGER PRIMARY KEY, app_id INTEGER NOT NULL, at INTEGER NOT NULL);
)sql";

// The order of the columns in these texts must match the order in which insertAll passes its
// values. Each text is also the key of its statement in the cache.
constexpr std::string_view kInsertInstall = "INSERT INTO installs(os, ram, at) VALUES(?, ?, ?)";
constexpr std::string_view kInsertAdLoad =
    "INSERT INTO ad_loads(page, creative, xram, ad_id, app_id, at) VALUES(?, ?, ?, ?, ?, ?)";
constexpr std::string_view kInsertAdClick =
    "INSERT INTO ad_clicks(page, creative, xram, ad_id, app_id, at) VALUES(?, ?, ?, ?, ?, ?)";
constexpr std::string_view kInsertPush =
    "INSERT INTO push_registrations(registration_id, app_id, client_id, apn_div, at) VALUES(?, ?, ?, ?, ?)";
// An id already known is skipped without an error and changes no row, which is how insertAll tells
// new devices from old ones.
constexpr std::string_view kInsertDevice = "INSERT OR IGNORE INTO push_devices(registration_id) VALUES(?)";
constexpr std::string_view kInsertVideoRequest = "INSERT INTO video_settings_requests(app_id, at) VALUES(?, ?)";

void bind(sqlite3_stmt* statement, int index, long long value) { sqlite3_bind_int64(statement, index, value); }

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the string must live until the
// step is over. insert binds every parameter again before each step, so a pointer from an earlier
// row is never read.
void bind(sqlite3_stmt* statement, int index, const std::string& value) {
    sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
}

// Runs `statement` once with `values`; false when the step fails.
template <typename... Values>
bool insert(sqlite3_stmt* statement, const Values&... values) {
    // A failed prepare shows up here as a failed insert, so insertAll need not check its
    // statements one by one.
    if (!statement) return false;
    // SQLite numbers parameters from 1, and the comma fold goes left to right: the first value
    // gets 1, the second 2.
    int index = 0;
    (bind(statement, ++index, values), ...);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    // The reset readies the cached statement for the next row, after a failure too. It reports the
    // step's error again, so write can still read the message from the connection.
    sqlite3_reset(statement);
    return done;
}

}  // namespace

// Returns null with `error` filled when the file cannot be opened or set up.
std::unique_ptr<SqliteRecords> SqliteRecords::open(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    // One thread at a time uses the connection (the record writer), so SQLite need not lock
    // it on every call.
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null only when memory ran out. The message is read before the close
        // because it belongs to the handle.
        error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection is waited for up to 2000 ms before the call fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // From here the object owns the connection, so a failed setup below closes it through the
    // destructor.
    std::unique_ptr<SqliteRecords> records(new SqliteRecords(db));
    // WAL with a sync at every commit: a committed row outlives a crash of the server and a
    // power cut. Rows are written in batches, so the sync is paid once for many.
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") + kSchema;
    if (!records->run(setup, error)) {
        error = "cannot set up " + file.string() + ": " + error;
        return nullptr;
    }
    return records;
}

// Statements go first: sqlite3_close refuses to close a connection that still has some.
SqliteRecords::~SqliteRecords() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

// Runs one or more statements separated by semicolons and stops at the first that fails. A
// transaction begun earlier in the text may then still be open, and the caller has to roll it
// back.
bool SqliteRecords::run(std::string_view sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

// Prepares each text once and keeps the statement until the destructor, so callers must not
// finalize it. A failure gives null and is not cached; the next call tries again.
sqlite3_stmt* SqliteRecords::prepared(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
}

// Stops at the first row that fails and leaves the earlier ones to write's rollback.
bool SqliteRecords::insertAll(const RecordBatch& batch, long long& newDevices) {
    sqlite3_stmt* const install = prepared(kInsertInstall);
    for (const InstallRow& r : batch.installs) {
        if (!insert(install, static_cast<long long>(r.os), r.ram, r.at)) return false;
    }
    sqlite3_stmt* const adLoad = prepared(kInsertAdLoad);
    for (const AdRow& r : batch.adLoads) {
        if (!insert(adLoad, r.page, r.creative, r.xram, r.adId, static_cast<long long>(r.appId), r.at)) return false;
    }
    sqlite3_stmt* const adClick = prepared(kInsertAdClick);
    for (const AdRow& r : batch.adClicks) {
        if (!insert(adClick, r.page, r.creative, r.xram, r.adId, static_cast<long long>(r.appId), r.at)) return false;
    }
    sqlite3_stmt* const push = prepared(kInsertPush);
    sqlite3_stmt* const device = prepared(kInsertDevice);
    for (const PushRow& r : batch.pushRegistrations) {
        if (!insert(push, r.registrationId, r.appId, r.clientId, r.apnDiv, r.at) || !insert(device, r.registrationId)) {
            return false;
        }
        // sqlite3_changes speaks of the latest insert, so the device insert must be the last one
        // before it. The same new id twice in a batch adds 1, then 0, while push_registrations
        // gets two rows.
        newDevices += sqlite3_changes(db_);
    }
    sqlite3_stmt* const videoRequest = prepared(kInsertVideoRequest);
    for (const VideoRequestRow& r : batch.videoRequests) {
        if (!insert(videoRequest, static_cast<long long>(r.appId), r.at)) return false;
    }
    return true;
}

// BEGIN IMMEDIATE takes the write lock at once, so a busy database is refused before any row goes
// in.
bool SqliteRecords::write(const RecordBatch& batch, long long& newDevices, std::string& error) {
    if (!run("BEGIN IMMEDIATE", error)) return false;
    // The error is read before the rollback can replace it. A failed COMMIT takes the same way
    // out.
    if (insertAll(batch, newDevices) ? run("COMMIT", error) : (error = sqlite3_errmsg(db_), false)) return true;
    std::string ignored;
    run("ROLLBACK", ignored);
    newDevices = 0;
    return false;
}

// Reads the first column of the first row; `n` keeps its value when there is none.
bool SqliteRecords::single(std::string_view sql, long long& n) {
    sqlite3_stmt* statement = prepared(sql);
    if (!statement) return false;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) n = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    return step == SQLITE_ROW;
}

// Adds to what `counts` already holds, so several queries can fill one map. A null key counts
// under the empty string.
bool SqliteRecords::addCounts(std::string_view sql, std::map<std::string, long long, std::less<>>& counts) {
    sqlite3_stmt* statement = prepared(sql);
    if (!statement) return false;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        counts[key ? key : ""] += sqlite3_column_int64(statement, 1);
    }
    sqlite3_reset(statement);
    return step == SQLITE_DONE;
}

bool SqliteRecords::count(Stats& s, std::string& error) {
    std::map<std::string, long long, std::less<>> installs;
    // The chain stops at the first failing query, so the message below is that query's. Ad loads
    // come from two tables into one map: 3 single rows and a daily total of 40 give 43.
    const bool counted = addCounts("SELECT CAST(os AS TEXT), COUNT(*) FROM installs GROUP BY os", installs) &&
                         addCounts("SELECT page, COUNT(*) FROM ad_loads GROUP BY page", s.adLoadsByPage) &&
                         addCounts("SELECT page, SUM(loads) FROM ad_load_days GROUP BY page", s.adLoadsByPage) &&
                         addCounts("SELECT page, COUNT(*) FROM ad_clicks GROUP BY page", s.adClicksByPage) &&
                         single("SELECT COUNT(*) FROM push_registrations", s.pushRegistrations) &&
                         single("SELECT COUNT(*) FROM push_devices", s.pushDevices) &&
                         single("SELECT COUNT(*) FROM video_settings_requests", s.videoSettingsRequests);
    if (!counted) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    // addCounts keys by text, so the number is turned back here.
    for (const auto& [os, n] : installs) s.installsByOs[std::stoi(os)] = n;
    return true;
}

// Moves ad loads older than `before` into daily totals. The division is an integer one: 172799
// falls on day 1, 172800 on day 2. A day rolled up in two parts is summed, 5 stored and 2 more
// making 7. Both halves use the same cutoff inside one transaction, so the rows deleted are the
// rows counted.
bool SqliteRecords::rollUp(long long before, std::string& error) {
    const std::string cutoff = std::to_string(before);
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "INSERT INTO ad_load_days(day, page, creative, app_id, loads)"
        " SELECT at / 86400, page, creative, app_id, COUNT(*) FROM ad_loads WHERE at < " +
        cutoff +
        " GROUP BY 1, 2, 3, 4"
        " ON CONFLICT(day, page, creative, app_id) DO UPDATE SET loads = loads + excluded.loads;"
        "DELETE FROM ad_loads WHERE at < " +
        cutoff +
        ";"
        "COMMIT;";
    if (run(sql, error)) return true;
    std::string ignored;
    run("ROLLBACK", ignored);
    return false;
}

}  // namespace server
