#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/store/DatabaseSite.h"
#include "system/store/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

using DBRow = std::map<std::string, StoreValue>;
using DBParams = std::vector<StoreValue>;

// Shows the engine's full-screen message; the engine works without one (tests, tools), keeping
// the message for whoever asks.
class DBErrorView {
public:
    virtual ~DBErrorView() = default;
    // An empty button text hides the button.
    virtual void show(const std::string& message, const std::string& buttonText, std::function<void()> action) = 0;
};

// The database engine: the user database, its backup copy and the master database, their
// connections, statements, recovery and the error state. One for the application.
class OneSQL {
public:
    enum ErrorCode { NO_ERROR = 0, READ_OPEN = 1, WRITE_OPEN = 2, MASTER_OPEN = 3, ON_SCREEN = 4 };

    OneSQL(DatabaseSite site, const std::string& storeName, std::vector<std::string> masterTables = {},
           std::string sdPath = {});
    ~OneSQL();
    OneSQL(const OneSQL&) = delete;
    OneSQL& operator=(const OneSQL&) = delete;

    // The opening of a store: free space and master checks, the connections, the master tables.
    void start();

    // How to make the screen; it is made when the first message comes (at once if one has).
    void setErrorView(std::function<std::unique_ptr<DBErrorView>()> make);
    bool hasErrorView() const { return static_cast<bool>(makeView_); }
    DBErrorView* errorView() const { return view_.get(); }
    bool inError() const { return openErrFlg != NO_ERROR; }
    // The message on screen (empty when none) and its button, for tools and tests.
    const std::string& errorMessage() const { return message_; }
    const std::string& errorButtonText() const { return buttonText_; }
    void pressErrorButton();

    void _open();
    void _close();
    void backupEXE();
    // Folds the write-ahead log into the user database file and empties the log, so that the
    // file alone holds every flush. False in the error state or when the log could not be folded
    // in (a reader in the way, a failed write).
    bool checkpoint();
    void _backup();
    double getDBSize() const;
    double getSpaceSIze() const;
    // The user database's file name for a store name (the engine's files follow its first store).
    static std::string userDatabaseName(const std::string& storeName) { return storeName + "DB.db"; }
    std::string getUserDB_PATH() const { return userDB_.string(); }
    std::string getbackupDB_PATH() const { return backupDB_.string(); }
    std::string getMsterDB_PATH() const { return masterDB_.string(); }

    // Statements. Each shows the SQL error screen when it fails and returns false.
    bool execute(const std::string& sql, const DBParams& params = {});
    bool selectAction(const std::string& sql, const DBParams& params = {});
    bool selectActionMaster(const std::string& sql, const DBParams& params = {});
    std::optional<DBRow> fetchRow();
    int getResultLength() const;
    void insertAction(const std::string& table, const DBRow& columns);
    void updateAction(const std::string& table, const DBRow& columns, const std::string& where,
                      const DBParams& whereParams = {});
    void deleteAction(const std::string& table, const std::string& where, const DBParams& whereParams = {});
    static std::string getNow() { return "#datetime('now', 'localtime')#"; }
    static std::string getTime() { return "#strftime('%s', 'now')#"; }

    // For the store's own statements.
    sqlite3* writeConnection() const { return write_; }
    bool begin();
    bool commit();
    void rollback();
    void noteWrite() { backUpupdFlg = 1; }
    // The store found its table unusable (a column missing): the user database counts as broken,
    // as when its write connection does not open, and goes the same way (recovery from the
    // backup, else the error screen). True when it was recovered and is open again.
    bool userDatabaseUnusable();
    // A write that failed: a disk-write failure shows the disk-write message.
    void writeFailed(int resultCode);
    // Run before the write connection closes, so that statements prepared on it are finalised
    // (a connection with live statements does not close). One hook per owner: every store has one.
    void setBeforeWriteClose(const void* owner, std::function<void()> hook) {
        beforeWriteClose_[owner] = std::move(hook);
    }
    void removeBeforeWriteClose(const void* owner) { beforeWriteClose_.erase(owner); }

    void showError(const std::string& message, const std::string& buttonText = {},
                   std::function<void()> action = {});
    static std::string fileDateToString(const std::filesystem::path& file);
    // The disk-write failure of the platform (3128): a full disk, an I/O error, a read-only disk.
    static bool isDiskWriteFailure(int resultCode);

    int openErrFlg = NO_ERROR;
    int flushFlg = 0;
    int backUpupdFlg = 0;
    int firstFLg = 0;
    int autoRekabari = 0;
    int backFlg = 0;

private:
    bool openAll();
    bool openUserConnections();
    bool openMaster();
    void closeUserConnections();
    void closeMaster();
    void recoverOrShowOpenError();
    bool autoRecover();
    bool backupIsSound() const;
    void showOpenError();
    void showOnView();
    void copyMasterTables();
    bool memoryCardNeedsRestore();
    bool runOn(sqlite3* db, sqlite3_stmt*& statement, std::string& statementSql, const std::string& sql,
               const DBParams& params);
    void runRowOperation(const std::string& sql, const DBParams& params);
    bool runControl(sqlite3_stmt*& statement, const char* sql);
    void showStatementError(sqlite3* db, int resultCode, const std::string& sql);
    void lowSpaceMessage(const std::string& lead);
    bool userDatabaseLooksBroken() const;

    DatabaseSite site_;
    std::vector<std::string> masterTables_;
    std::filesystem::path userDB_;
    std::filesystem::path backupDB_;
    std::filesystem::path masterDB_;
    std::string folderError_;  // a folder of the files could not be made: the message that says why
    bool memoryCard_ = false;
    bool firstWriteOpen_ = true;

    sqlite3* write_ = nullptr;
    sqlite3* read_ = nullptr;
    sqlite3* master_ = nullptr;
    sqlite3_stmt* writeStatement_ = nullptr;
    sqlite3_stmt* readStatement_ = nullptr;
    sqlite3_stmt* masterStatement_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string writeSql_, readSql_, masterSql_;
    std::vector<DBRow> result_;
    std::size_t fetchPosition_ = 0;

    std::function<std::unique_ptr<DBErrorView>()> makeView_;
    std::unique_ptr<DBErrorView> view_;
    std::string message_;
    std::string buttonText_;
    std::function<void()> buttonAction_;
    std::map<const void*, std::function<void()>> beforeWriteClose_;
};
