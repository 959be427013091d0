/*
 * Keeps named key-value stores in memory and writes their changes to one SQLite table per store,
 * all through a single engine that the stores share. Loading fills two copies, the working data
 * and the last state known to be in the database; a flush compares them key by key and updates the
 * second copy only after the commit. The prepared statements belong to the engine's write
 * connection, so a hook finalizes them before that connection closes and the next flush prepares
 * them again.
 */
#include "system/store/MySqlLite.h"

#include <sqlite3.h>

#include "Main.h"
#include "platform/Services.h"
#include "system/store/DBErrorScreen.h"
#include "system/store/StoreCodec.h"

namespace {

// Members are destroyed in reverse order, so the stores go before the engine that their
// destructors still call.
struct Registry {
    std::unique_ptr<OneSQL> engine;
    std::map<std::string, std::unique_ptr<MySqlLite>> stores;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Gives null for a missing connection as well as for SQL that does not compile, so callers only
// test the pointer.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void bindText(sqlite3_stmt* statement, const char* name, const std::string& text) {
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, name), text.data(),
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

// A name already registered returns its store and ignores the other arguments. The site, master
// tables and memory-card path count only in the call that creates the engine: with "a" first and
// "b" second, both tables, etc_data_a and etc_data_b, lie in the files named after "a".
MySqlLite* MySqlLite::getLocal(const DatabaseSite& site, const std::string& name,
                               const std::vector<std::string>& masterTables, const std::string& sdPath) {
    Registry& r = registry();
    if (auto found = r.stores.find(name); found != r.stores.end()) return found->second.get();
    if (!r.engine) {
        // The engine is named after the first store and opens its files once.
        r.engine = std::make_unique<OneSQL>(site, name, masterTables, sdPath);
        r.engine->start();
    }
    std::unique_ptr<MySqlLite> store(new MySqlLite(*r.engine, name));
    MySqlLite* raw = store.get();
    r.stores[name] = std::move(store);
    return raw;
}

// The root's folders and device facts.
MySqlLite* MySqlLite::getLocal(const std::string& name, const std::vector<std::string>& masterTables,
                               const std::string& sdPath) {
    Main* root = Main::getInstance();
    if (!root) return nullptr;
    const platform::Files& files = root->services().files;
    DatabaseSite site;
    site.privateDir = files.privateStorageDir();
    site.installedDir = files.installedDir();
    site.homeDir = site.privateDir;
    site.windowsDesktop = root->isWindows();
    site.android = root->isAndroid();
    // Holds a reference into the root's services, so the engine must be released before the root
    // goes.
    site.freeSpace = [&files](const std::filesystem::path& dir) { return files.freeSpaceBytes(dir); };
    MySqlLite* store = getLocal(site, name, masterTables, sdPath);
    if (!engine()->hasErrorView())
        engine()->setErrorView([root] { return std::make_unique<DBErrorScreen>(*root); });
    return store;
}

// The first store in name order, not in order of creation; null before the first getLocal().
MySqlLite* MySqlLite::getInstance() {
    Registry& r = registry();
    return r.stores.empty() ? nullptr : r.stores.begin()->second.get();
}

OneSQL* MySqlLite::engine() { return registry().engine.get(); }

// Does not flush: changes since the last flush() are lost, and store pointers handed out earlier
// become invalid.
void MySqlLite::releaseAll() {
    Registry& r = registry();
    r.stores.clear();
    r.engine.reset();
}

MySqlLite::MySqlLite(OneSQL& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    load();
}

MySqlLite::~MySqlLite() {
    finalizeStatements();
    engine_.removeBeforeWriteClose(this);
}

// All three statements exist or none does, which lets flush() test insert_ alone. The name goes
// into the SQL unquoted, so it must be fit to be part of a table name.
bool MySqlLite::prepareStatements() {
    std::string table = "etc_data_" + name_;
    sqlite3* db = engine_.writeConnection();
    engine_.setBeforeWriteClose(this, [this] { finalizeStatements(); });
    insert_ = prepare(db, "INSERT INTO " + table + " (key,value,type) VALUES (:key,:value,:type)");
    update_ = prepare(db, "UPDATE " + table + " SET value = :value, type = :type WHERE key = :key");
    delete_ = prepare(db, "DELETE FROM " + table + " WHERE key = :key");
    if (insert_ && update_ && delete_) return true;
    finalizeStatements();
    return false;
}

void MySqlLite::finalizeStatements() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(update_);
    sqlite3_finalize(delete_);
    insert_ = update_ = delete_ = nullptr;
}

void MySqlLite::load() {
    if (engine_.inError()) return;
    std::string table = "etc_data_" + name_;
    if (!engine_.execute("CREATE TABLE IF NOT EXISTS " + table +
                         " (key  TEXT NOT NULL, value  TEXT, type  TEXT, PRIMARY KEY (key ASC))"))
        return;
    // The retry after a recovery cannot go on for ever: the engine restores by itself once, and a
    // second failure ends in its error message.
    if (!prepareStatements()) {
        // A table that lacks a column of the statements would load and then save nothing.
        if (engine_.userDatabaseUnusable()) load();
        return;
    }
    if (!engine_.selectAction("select * from " + table)) return;
    while (auto row = engine_.fetchRow()) {
        std::string key = (*row)["key"].toText();
        StoreValue decoded = StoreCodec::decodeColumns((*row)["type"], (*row)["value"]);
        dataLast_[key] = decoded;
        data[key] = std::move(decoded);
    }
}

MySqlLite::Write MySqlLite::writeNeeded(const StoreValue& last, const StoreValue& now) const {
    if (now.isNull()) {
        // A key the store never knew may still have a row (written by other code); a null the
        // store already deleted costs nothing.
        return last.isNull() ? Write::None : Write::Delete;
    }
    if (last.isNothing()) return now.isMissing() ? Write::None : Write::Insert;
    bool changed = last.isList() != now.isList() || (now.isList() ? !(last == now) : !last.looseEquals(now));
    return changed ? Write::Update : Write::None;
}

// Runs one of the three statements; the SQLite result code.
int MySqlLite::run(Write write, const std::string& key, const StoreValue& value) {
    // None would fall through to the delete statement, so callers must sort it out first, as
    // flush() does.
    sqlite3_stmt* statement = write == Write::Insert ? insert_ : write == Write::Update ? update_ : delete_;
    if (!statement) return SQLITE_MISUSE;
    sqlite3_reset(statement);
    // A reset keeps the old bindings, which may point at texts gone since the previous run.
    sqlite3_clear_bindings(statement);
    // Bound without copies: the texts live until the statement has run.
    StoreCodec::Encoded encoded;
    bindText(statement, ":key", key);
    if (write != Write::Delete) {
        encoded = StoreCodec::encode(value);
        bindText(statement, ":value", encoded.text);
        bindText(statement, ":type", encoded.type);
    }
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// All or nothing: the first key that fails stops the loop, and what was written so far is rolled
// back. Keys present only in dataLast_ are not visited, so a key is deleted by setting it to null,
// not by taking it out of data.
void MySqlLite::flush() {
    if (engine_.inError()) return;
    if (!insert_) prepareStatements();  // the connection was closed and opened again
    std::vector<std::pair<const std::string*, const StoreValue*>> written;
    bool inTransaction = false;
    int failure = SQLITE_OK;
    engine_.flushFlg = 1;
    for (const auto& [key, value] : data) {
        if (value.isMissing()) continue;
        Write write = writeNeeded(dataLast_.get(key), value);
        if (write == Write::None) continue;
        // The transaction opens at the first change, so a flush with nothing to write does no
        // database work at all.
        if (!inTransaction && !(inTransaction = engine_.begin())) {
            failure = sqlite3_extended_errcode(engine_.writeConnection());
            break;
        }
        // The connection reports extended codes: a primary key clash comes as 1555, and 1555 &
        // 0xff is 19, SQLITE_CONSTRAINT. Such a failure undoes only the insert and leaves the
        // transaction open, so the update can follow in it.
        int rc = run(write, key, value);
        // A row that is there although the last flush did not know it: write it over.
        if ((rc & 0xff) == SQLITE_CONSTRAINT && write == Write::Insert) rc = run(Write::Update, key, value);
        if (rc != SQLITE_OK) {
            failure = rc;
            break;
        }
        written.emplace_back(&key, &value);
    }
    if (failure == SQLITE_OK && inTransaction && !engine_.commit())
        failure = sqlite3_extended_errcode(engine_.writeConnection());
    engine_.flushFlg = 0;
    if (failure != SQLITE_OK) {
        // Nothing of this flush reached the file; dataLast stays, so the next flush tries again.
        engine_.rollback();
        // Only a failure of the disk puts up a message; after another one, such as a lock held too
        // long, the game runs on and the next flush retries.
        engine_.writeFailed(failure);
        return;
    }
    if (!written.empty()) engine_.noteWrite();
    // A deleted key is recorded as null, so the next flush sees null on both sides and skips it.
    for (const auto& [key, value] : written) dataLast_[*key] = *value;
}

bool MySqlLite::execute(const std::string& sql, const DBParams& params) { return engine_.execute(sql, params); }
bool MySqlLite::selectAction(const std::string& sql, const DBParams& params) {
    return engine_.selectAction(sql, params);
}
bool MySqlLite::selectActionMaster(const std::string& sql, const DBParams& params) {
    return engine_.selectActionMaster(sql, params);
}
// All stores draw from the engine's one result, so a query through another store replaces rows not
// yet fetched here.
std::optional<DBRow> MySqlLite::fetchRow() { return engine_.fetchRow(); }
int MySqlLite::getResultLength() const { return engine_.getResultLength(); }
void MySqlLite::insertAction(const std::string& table, const DBRow& columns) { engine_.insertAction(table, columns); }
void MySqlLite::updateAction(const std::string& table, const DBRow& columns, const std::string& where,
                             const DBParams& whereParams) {
    engine_.updateAction(table, columns, where, whereParams);
}
void MySqlLite::deleteAction(const std::string& table, const std::string& where, const DBParams& whereParams) {
    engine_.deleteAction(table, where, whereParams);
}
void MySqlLite::backupEXE() { engine_.backupEXE(); }
bool MySqlLite::checkpoint() { return engine_.checkpoint(); }
void MySqlLite::_open() { engine_._open(); }
void MySqlLite::_close() { engine_._close(); }
double MySqlLite::getDBSize() const { return engine_.getDBSize(); }
double MySqlLite::getSpaceSIze() const { return engine_.getSpaceSIze(); }
std::string MySqlLite::getUserDB_PATH() const { return engine_.getUserDB_PATH(); }
std::string MySqlLite::getbackupDB_PATH() const { return engine_.getbackupDB_PATH(); }
std::string MySqlLite::getMsterDB_PATH() const { return engine_.getMsterDB_PATH(); }
