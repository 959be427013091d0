#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/store/OneSQL.h"
#include "system/store/StoreData.h"

// The local key-value store: `data` lives in memory and flush() writes what changed since the
// last flush into the table "etc_data_<name>" of the user database, in one transaction.
class MySqlLite {
public:
    // The registered store of that name, or a new one opened in the root's folders.
    static MySqlLite* getLocal(const std::string& name, const std::vector<std::string>& masterTables = {},
                               const std::string& sdPath = {});
    // The same in explicitly given folders, for code that runs without a root (tools, tests).
    static MySqlLite* getLocal(const DatabaseSite& site, const std::string& name,
                               const std::vector<std::string>& masterTables = {}, const std::string& sdPath = {});
    static MySqlLite* getInstance();
    // Closes every store and the engine. The root does this when it goes.
    static void releaseAll();
    static OneSQL* engine();

    ~MySqlLite();
    MySqlLite(const MySqlLite&) = delete;
    MySqlLite& operator=(const MySqlLite&) = delete;

    StoreData data;

    void flush();

    bool execute(const std::string& sql, const DBParams& params = {});
    bool selectAction(const std::string& sql, const DBParams& params = {});
    bool selectActionMaster(const std::string& sql, const DBParams& params = {});
    std::optional<DBRow> fetchRow();
    int getResultLength() const;
    void insertAction(const std::string& table, const DBRow& columns);
    void updateAction(const std::string& table, const DBRow& columns, const std::string& where,
                      const DBParams& whereParams = {});
    void deleteAction(const std::string& table, const std::string& where, const DBParams& whereParams = {});
    static std::string getNow() { return OneSQL::getNow(); }
    static std::string getTime() { return OneSQL::getTime(); }

    void backupEXE();
    // Makes the user database file whole on its own (its log folded in). The backup step does it;
    // the root does it at suspend and at exit, so a closed or backgrounded game leaves a file
    // that can be copied alone.
    bool checkpoint();
    void _open();
    void _close();
    double getDBSize() const;
    double getSpaceSIze() const;
    std::string getUserDB_PATH() const;
    std::string getbackupDB_PATH() const;
    std::string getMsterDB_PATH() const;

    const std::string& name() const { return name_; }
    // The last flushed value of a key (missing when it has none), for tools and tests.
    const StoreValue& flushedValue(const std::string& key) const { return dataLast_.get(key); }
    // Every key as the database holds it after the last flush.
    const StoreData& flushedData() const { return dataLast_; }

private:
    enum class Write { None, Insert, Update, Delete };

    MySqlLite(OneSQL& engine, std::string name);
    void load();
    // False when the table cannot take them (a column missing).
    bool prepareStatements();
    void finalizeStatements();
    Write writeNeeded(const StoreValue& last, const StoreValue& now) const;
    int run(Write write, const std::string& key, const StoreValue& value);

    OneSQL& engine_;
    std::string name_;
    StoreData dataLast_;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};
