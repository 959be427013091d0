/*
 * Owns a writing and a read-only connection to the user database and a third to the master
 * database, and turns failures into messages with an optional button. Starting checks the memory
 * card, the folders, the free space and the master file before it opens the connections, then
 * creates the listed master tables in the user database. If the user database cannot be opened,
 * the backup copy may be restored automatically once; after that the player has to decide. Queries
 * read all their rows into one shared result, which is then handed out row by row.
 */
#include "system/store/OneSQL.h"

#include <sqlite3.h>

#include <ctime>

#include "common/MyUtil.h"
#include "system/store/DBFile.h"

namespace fs = std::filesystem;

namespace {

constexpr double kLeastFreeSpace = 50000000;

const char* const kStep1 = "<br> 【手順その１】<br>アプリを再起動してください。<br>";
const char* const kStep2 =
    "<br> 【手順その２】<br>アプリを再起動してもこのエラーが発生する場合は、<br>端末の電源を再起動し、アプリを起動してください。<br>";
const char* const kStep3 =
    "<br> 【手順その3】<br>端末を再起動してもこのエラーが発生する場合は、<br>バックアップデータを使用します。<br>";
const char* const kRestoreButton = "バックアップデータを使う";
const char* const kRestored = "バックアップデータからの復旧に成功しました。<br>アプリを再起動してください。";
const char* const kNotRestored = "バックアップデータから復旧できませんでした。";

// Engine texts go into formatted text: what the engine did not write itself is escaped.
std::string escapeMarkup(const std::string& text) {
    // One pass over single bytes: an ampersand added by a replacement is not escaped again, and
    // UTF-8 sequences pass through whole because their bytes never equal these ASCII characters.
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// Opens a connection and proves that the file really is a database: SQLite opens garbage
// lazily and only complains at the first read. The full check also walks every page, so that a
// truncated file is found at once rather than by the first statement that reaches the cut.
sqlite3* openChecked(const fs::path& file, int flags, bool fullCheck) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // From here on result codes carry detail above the low byte, so comparisons with a primary
    // code must mask with 0xff.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    const char* probe = fullCheck ? "PRAGMA quick_check" : "SELECT count(*) FROM sqlite_master";
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, probe, -1, &statement, nullptr) == SQLITE_OK;
    int rc = SQLITE_ERROR;
    // quick_check gives the single row "ok" for a sound file and otherwise rows that describe the
    // damage; the light probe only has to run through to SQLITE_DONE.
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (fullCheck && std::string(text ? text : "") != "ok") ok = false;
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!ok) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool runSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The user database in WAL mode: a commit is one append to the log, a killed process leaves the
// last committed state, and the log is synced at checkpoints rather than at every flush (a power
// cut may take the last flushes back, never corrupt the file).
bool configureUserDatabase(sqlite3* db) {
    return runSql(db, "PRAGMA journal_mode=WAL") && runSql(db, "PRAGMA synchronous=NORMAL");
}

// A consistent copy of a live database into a file of its own, whatever its journal mode.
bool snapshot(sqlite3* source, const fs::path& to) {
    // Built beside the target and moved over it at the end, so a failed copy leaves the previous
    // file in place. Remains of an interrupted run are removed first.
    fs::path temporary = to.string() + ".tmp";
    std::error_code ignored;
    fs::remove(temporary, ignored);
    DBFile::removeSidecars(temporary);
    sqlite3* target = nullptr;
    bool ok = sqlite3_open_v2(temporary.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        ok = backup != nullptr;
        if (backup) {
            ok = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            // The call stands before `ok` so that the backup is finished even after a failed step;
            // the close below follows the same order.
            ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        }
        // The copy stands alone: no WAL beside it.
        ok = ok && runSql(target, "PRAGMA journal_mode=DELETE");
    }
    ok = sqlite3_close(target) == SQLITE_OK && ok;
    ok = ok && DBFile::replace(temporary, to);
    if (!ok) fs::remove(temporary, ignored);
    return ok;
}

void bind(sqlite3_stmt* statement, int index, const StoreValue& value) {
    switch (value.kind()) {
    case StoreValue::Kind::Missing:
    case StoreValue::Kind::Null: sqlite3_bind_null(statement, index); break;
    case StoreValue::Kind::Bool:
    case StoreValue::Kind::Int: sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(value.toNumber())); break;
    case StoreValue::Kind::Number: sqlite3_bind_double(statement, index, value.toNumber()); break;
    default: {
        std::string text = value.toText();
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    }
}

StoreValue columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return StoreValue(static_cast<long long>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return StoreValue(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return StoreValue(nullptr);
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return StoreValue(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
    }
    }
}

// Only the engine's own placeholders are SQL expressions; any other text is a value.
bool isSqlExpression(const StoreValue& value) {
    if (value.kind() != StoreValue::Kind::Text) return false;
    std::string text = value.toText();
    return text == OneSQL::getNow() || text == OneSQL::getTime();
}

// A placeholder goes into the SQL without its first and last character and adds no parameter; any
// other value becomes a question mark. Callers must therefore build entries in the order in which
// they appear in the statement.
std::string entryOf(const StoreValue& value, DBParams& params) {
    if (isSqlExpression(value)) {
        std::string text = value.toText();
        return text.substr(1, text.size() - 2);
    }
    params.push_back(value);
    return "?";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Goes on behind the inserted text: "CREATE TABLE IF NOT EXISTS" contains "CREATE TABLE"
        // and would otherwise be replaced again without end.
        at += to.size();
    }
    return text;
}

}  // namespace

// Only settles paths and creates folders; start() opens the files. With a memory card the user
// database lies on the card and the backup on the device, so losing the card does not take both. A
// folder error is kept for start() to show.
OneSQL::OneSQL(DatabaseSite site, const std::string& storeName, std::vector<std::string> masterTables,
               std::string sdPath)
    : site_(std::move(site)), masterTables_(std::move(masterTables)) {
    memoryCard_ = site_.android && !sdPath.empty();
    fs::path userFolder = memoryCard_ ? fs::path(sdPath) : site_.privateDir;
    fs::path backupFolder = memoryCard_ ? site_.homeDir : site_.privateDir;
    userDB_ = userFolder / userDatabaseName(storeName);
    backupDB_ = backupFolder / (storeName + "DB_BACKUP.db");
    masterDB_ = site_.installedDir / (storeName + "DB_Master.db");
    for (const fs::path& folder : {userFolder, backupFolder}) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error && folderError_.empty())
            folderError_ = "セーブデータの保存先フォルダを作成できませんでした。<br>" + escapeMarkup(folder.string()) +
                           "<br>" + escapeMarkup(error.message()) + "<br>下記の手順を実施して下さい。<br>" + kStep1 +
                           kStep2;
    }
}

OneSQL::~OneSQL() {
    closeUserConnections();
    closeMaster();
}

void OneSQL::setErrorView(std::function<std::unique_ptr<DBErrorView>()> make) {
    makeView_ = std::move(make);
    view_.reset();
    if (!message_.empty()) showOnView();
}

void OneSQL::showOnView() {
    if (!view_ && makeView_) view_ = makeView_();
    if (view_) view_->show(message_, buttonText_, buttonAction_);
}

void OneSQL::start() {
    // Must come before _open(), which would create an empty user database on the card and so hide
    // that a backup is waiting to be restored.
    if (memoryCard_ && memoryCardNeedsRestore()) return;
    firstFLg = DBFile::exists(backupDB_) ? 0 : 1;
    // Checked first: the free space of a folder that is not there reads as none.
    if (!folderError_.empty()) {
        showError(folderError_);
        return;
    }
    if (getSpaceSIze() < kLeastFreeSpace) {
        lowSpaceMessage("空き容量が不足しています。<br>50MB 以上の空き容量が必要です<br>残容量：");
        return;
    }
    if (!site_.windowsDesktop && !DBFile::exists(masterDB_)) {
        showError("マスターデータが存在しません");
        return;
    }
    _open();
    if (!inError()) copyMasterTables();
}

bool OneSQL::memoryCardNeedsRestore() {
    if (DBFile::exists(userDB_) || !DBFile::exists(backupDB_)) return false;
    showError("SDカードにデータが存在していませんが、本体にバックアップデータが存在します。<br>"
              "バックアップデータを使用する場合はボタンを押してください<br>バックアップファイルの最終更新日時" +
                  fileDateToString(backupDB_),
              "バックアップデータをSDカードにコピー", [this] { _backup(); });
    return true;
}

// An empty file is a valid empty database to SQLite, but beside a backup that holds data it
// is a save that was lost, and recovery must see it as broken.
bool OneSQL::userDatabaseLooksBroken() const {
    // A missing backup counts as 0 bytes, so an empty user file without one passes as a new
    // database, while 0 bytes beside a backup of 8192 count as broken.
    return DBFile::exists(userDB_) && DBFile::size(userDB_) == 0 && DBFile::size(backupDB_) > 0;
}

// Opens only what is closed, so it can be called again after a partial failure. The writing
// connection comes first because it creates the file and sets WAL mode before the read-only one
// looks at it.
bool OneSQL::openUserConnections() {
    if (!write_) {
        if (!userDatabaseLooksBroken())
            write_ = openChecked(userDB_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
        // SQLite quietly opens a file it may not write (a read-only file, a read-only disk) for
        // reading only; every flush would then be lost without a word.
        if (write_ && (sqlite3_db_readonly(write_, "main") != 0 || !configureUserDatabase(write_))) {
            sqlite3_close(write_);
            write_ = nullptr;
        }
        if (!write_) {
            openErrFlg = WRITE_OPEN;
        } else if (firstWriteOpen_) {
            firstWriteOpen_ = false;
            // When there was no backup at the start, one is taken at once from the file that has
            // just passed the full check.
            if (firstFLg) snapshot(write_, backupDB_);
        }
    }
    if (!read_) {
        read_ = openChecked(userDB_, SQLITE_OPEN_READONLY, false);
        if (!read_) openErrFlg = READ_OPEN;
    }
    return write_ && read_;
}

bool OneSQL::openMaster() {
    if (master_) return true;
    int flags = site_.windowsDesktop ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    master_ = openChecked(masterDB_, flags, false);
    if (!master_) openErrFlg = MASTER_OPEN;
    return master_ != nullptr;
}

bool OneSQL::openAll() {
    // Both are tried even if the first fails. The master comes last, so its error code replaces
    // that of the user database, and recoverOrShowOpenError() then attempts no restore.
    bool users = openUserConnections();
    bool master = openMaster();
    return users && master;
}

void OneSQL::_open() {
    if (inError()) return;
    if (openAll()) return;
    recoverOrShowOpenError();
}

void OneSQL::recoverOrShowOpenError() {
    if ((openErrFlg == READ_OPEN || openErrFlg == WRITE_OPEN) && autoRekabari == 0) {
        // Set before the attempt: if the restored file fails as well, the nested _open() comes
        // back here and goes on to the message instead of restoring again.
        autoRekabari = 1;
        if (autoRecover()) {
            openErrFlg = NO_ERROR;
            _open();
            return;
        }
    }
    showOpenError();
}

// For a file that opens but whose tables do not fit; it is treated like a failed opening. True
// means that a restored database is open and the caller should start over with it.
bool OneSQL::userDatabaseUnusable() {
    if (inError()) return false;
    openErrFlg = WRITE_OPEN;
    recoverOrShowOpenError();
    return !inError();
}

bool OneSQL::autoRecover() {
    auto user = DBFile::dataModified(userDB_);
    auto backup = DBFile::modified(backupDB_);
    // A user database newer than the backup is left alone, because restoring would drop later
    // saves: with times 2000 and 1000 the choice goes to the player's button, with 1000 and 1000 a
    // sound backup is restored. The soundness check comes last because it reads the whole backup.
    if (!user || !backup || *user > *backup || !backupIsSound()) return false;
    closeUserConnections();
    return DBFile::copyOver(backupDB_, userDB_);
}

void OneSQL::showOpenError() {
    std::string lead = "<br> エラーコード：" + std::to_string(openErrFlg) + "　";
    if (openErrFlg == MASTER_OPEN) {
        showError(lead + "マスターデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>" + kStep1 + kStep2);
        return;
    }
    showError(lead + "\tセーブデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>" + kStep1 + kStep2 +
                  kStep3 + "バックアップデータを使用するボタンを押してください。<br>バックアップは  【" +
                  fileDateToString(backupDB_) + "】 までのデータになります。以降のデータは消失します。<br>" +
                  "<br>※ボタンを押した後は、<br>画面が切り替わるまでしばらくお待ちください。",
              kRestoreButton, [this] { _backup(); });
}

void OneSQL::copyMasterTables() {
    if (masterTables_.empty() || !master_ || !write_) return;
    auto listed = [this](const std::string& name) {
        for (const std::string& table : masterTables_)
            if (table == name) return true;
        return false;
    };
    std::vector<std::pair<std::string, std::string>> tables, indexes;  // owning table, statement
    sqlite3_stmt* statement = nullptr;
    // Indexes that SQLite makes itself for keys have no SQL text and arise again with their table,
    // so they are left out. Only definitions are carried over, not rows.
    if (sqlite3_prepare_v2(master_, "SELECT type, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL", -1,
                           &statement, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string type = columnValue(statement, 0).toText();
        std::string table = columnValue(statement, 1).toText();
        std::string sql = columnValue(statement, 2).toText();
        if (!listed(table)) continue;
        if (type == "table") tables.emplace_back(table, replaceAll(sql, "CREATE TABLE", "CREATE TABLE IF NOT EXISTS"));
        if (type == "index") indexes.emplace_back(table, replaceAll(sql, "CREATE INDEX", "CREATE INDEX IF NOT EXISTS"));
    }
    sqlite3_finalize(statement);
    // Tables come first because an index needs its table. A failed table stops with an error
    // message, but an index failure is ignored: "CREATE UNIQUE INDEX" does not match the replaced
    // text, so on later starts it fails because the index already exists.
    for (const auto& table : tables)
        if (!execute(table.second)) return;
    for (const auto& index : indexes) runSql(write_, index.second.c_str());
}

void OneSQL::closeUserConnections() {
    // The stores drop their statements through these hooks; sqlite3_close() refuses to close a
    // connection that still has some.
    if (write_)
        for (const auto& [owner, hook] : beforeWriteClose_) hook();
    for (sqlite3_stmt** statement : {&writeStatement_, &readStatement_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    writeSql_.clear();
    readSql_.clear();
    // The write connection closes last: only it can fold the WAL back into the file.
    sqlite3_close(read_);
    sqlite3_close(write_);
    write_ = read_ = nullptr;
}

void OneSQL::closeMaster() {
    sqlite3_finalize(masterStatement_);
    masterStatement_ = nullptr;
    masterSql_.clear();
    sqlite3_close(master_);
    master_ = nullptr;
}

void OneSQL::_close() {
    if (inError()) return;
    closeUserConnections();
    closeMaster();
}

bool OneSQL::checkpoint() {
    if (inError()) return false;
    if (!write_) return true;  // closing the last connection folded the log in
    return sqlite3_wal_checkpoint_v2(write_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

void OneSQL::backupEXE() {
    if (inError() || backUpupdFlg == 0) return;
    // The result can be ignored, since the snapshot reads through a connection and so sees what is
    // still in the log.
    checkpoint();
    sqlite3* source = write_;
    if (!source) source = openChecked(userDB_, SQLITE_OPEN_READWRITE, false);
    bool ok = source && snapshot(source, backupDB_);
    if (source && source != write_) sqlite3_close(source);
    // Cleared only on success, so a failed backup is tried again at the next call.
    if (ok) backUpupdFlg = 0;
}

// A broken backup is never copied over the user database: that would lose the one file a
// careful look might still save.
bool OneSQL::backupIsSound() const {
    sqlite3* backup = openChecked(backupDB_, SQLITE_OPEN_READONLY, true);
    sqlite3_close(backup);
    return backup != nullptr;
}

void OneSQL::_backup() {
    if (backFlg) return;
    // Stays set, so the restore runs once however often the button is pressed.
    backFlg = 1;
    bool ok = backupIsSound();
    if (ok) {
        // The connections must let go of the files before these are replaced. They stay closed
        // afterwards, as the message asks for a restart.
        closeUserConnections();
        ok = DBFile::copyOver(backupDB_, userDB_);
    }
    if (ok) {
        backUpupdFlg = 0;
        showError(kRestored);
    } else {
        showError(kNotRestored);
    }
}

double OneSQL::getDBSize() const { return static_cast<double>(DBFile::size(userDB_)); }

double OneSQL::getSpaceSIze() const {
    // Without a function the space counts as none, and start() stops with the low-space message.
    if (!site_.freeSpace) return 0;
    return static_cast<double>(site_.freeSpace(userDB_.parent_path()));
}

void OneSQL::lowSpaceMessage(const std::string& lead) {
    showError(lead + MyUtil::numberFormat(getSpaceSIze()) + " byte");
}

void OneSQL::showError(const std::string& message, const std::string& buttonText, std::function<void()> action) {
    buttonAction_ = nullptr;
    openErrFlg = ON_SCREEN;
    message_ = message;
    buttonText_ = buttonText;
    buttonAction_ = buttonText.empty() ? nullptr : std::move(action);
    showOnView();
}

void OneSQL::pressErrorButton() {
    if (buttonAction_) {
        auto action = buttonAction_;  // the action may replace the message and its action
        action();
    }
}

bool OneSQL::isDiskWriteFailure(int resultCode) {
    // Extended codes reduce to their group: a failed write is 778, and 778 & 0xff is 10,
    // SQLITE_IOERR.
    int primary = resultCode & 0xff;
    // A disk remounted read-only under a running game fails its writes as read-only.
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY;
}

// Other codes, such as a busy database, show nothing here; flush() keeps its changes and tries
// again.
void OneSQL::writeFailed(int resultCode) {
    if (isDiskWriteFailure(resultCode))
        lowSpaceMessage("データの書き込みに失敗しました。<br>ストレージの空き容量が不足している可能性があります。<br>残容量：");
}

void OneSQL::showStatementError(sqlite3* db, int resultCode, const std::string& sql) {
    if (isDiskWriteFailure(resultCode)) {
        writeFailed(resultCode);
        return;
    }
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    std::string full = "SQLiteError " + std::to_string(resultCode) + " (" + sqlite3_errstr(resultCode) + "): " +
                       message + " in \"" + sql + "\"";
    showError("SQLエラー<br>-------------------<br><br>" + std::to_string(resultCode) + "<br>" + escapeMarkup(message) +
              "<br>" + escapeMarkup(full));
}

std::string OneSQL::fileDateToString(const fs::path& file) {
    auto modified = DBFile::modified(file);
    if (!modified) return "";
    std::time_t seconds = static_cast<std::time_t>(*modified / 1000000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
           std::to_string(local.tm_mday) + "日 " + std::to_string(local.tm_hour) + "時" + std::to_string(local.tm_min) +
           "分" + std::to_string(local.tm_sec) + "秒";
}

// Each connection keeps its last statement, and the same SQL text runs it again with new
// parameters instead of compiling it. All rows are read before returning, so no open read holds
// back a checkpoint.
bool OneSQL::runOn(sqlite3* db, sqlite3_stmt*& statement, std::string& statementSql, const std::string& sql,
                   const DBParams& params) {
    if (inError()) return false;
    if (!db) {
        showStatementError(nullptr, SQLITE_MISUSE, sql);
        return false;
    }
    if (statement && statementSql != sql) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (!statement) {
        int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
            showStatementError(db, rc, sql);
            return false;
        }
        statementSql = sql;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) bind(statement, static_cast<int>(i + 1), params[i]);
    std::vector<DBRow> rows;
    int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        DBRow row;
        for (int c = 0; c < columns; ++c) row[sqlite3_column_name(statement, c)] = columnValue(statement, c);
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        showStatementError(db, rc, sql);
        return false;
    }
    // A statement without result columns leaves the earlier rows in place, so a caller can run
    // updates while it is still fetching the rows of a query.
    if (columns > 0) {
        result_ = std::move(rows);
        fetchPosition_ = 0;
    }
    return true;
}

bool OneSQL::execute(const std::string& sql, const DBParams& params) {
    return runOn(write_, writeStatement_, writeSql_, sql, params);
}

// Runs on the reading connection, so it does not see changes of a transaction still open on the
// writing one; a SELECT through execute() does.
bool OneSQL::selectAction(const std::string& sql, const DBParams& params) {
    return runOn(read_, readStatement_, readSql_, sql, params);
}

bool OneSQL::selectActionMaster(const std::string& sql, const DBParams& params) {
    return runOn(master_, masterStatement_, masterSql_, sql, params);
}

std::optional<DBRow> OneSQL::fetchRow() {
    if (inError() || fetchPosition_ >= result_.size()) return std::nullopt;
    return result_[fetchPosition_++];
}

int OneSQL::getResultLength() const { return inError() ? 0 : static_cast<int>(result_.size()); }

// Transaction control runs at every flush: its statements are prepared once per connection.
bool OneSQL::runControl(sqlite3_stmt*& statement, const char* sql) {
    if (!write_) return false;
    if (!statement && sqlite3_prepare_v3(write_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return false;
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

// IMMEDIATE takes the write lock at once, so a lock held elsewhere fails here and not halfway
// through the changes.
bool OneSQL::begin() { return runControl(begin_, "BEGIN IMMEDIATE"); }

bool OneSQL::commit() {
    if (runControl(commit_, "COMMIT")) return true;
    rollback();
    return false;
}

void OneSQL::rollback() {
    // SQLite may already have rolled back by itself after errors such as a full disk; autocommit
    // is then on again and another ROLLBACK would fail.
    if (write_ && !sqlite3_get_autocommit(write_)) runControl(rollback_, "ROLLBACK");
}

// Inside a flush the operation joins its transaction; otherwise it has one of its own.
void OneSQL::runRowOperation(const std::string& sql, const DBParams& params) {
    // If no transaction can be opened, for instance because the caller has started one through
    // execute(), the statement still runs, and ending the transaction is left to whoever opened
    // it.
    bool own = flushFlg == 0 && begin();
    bool ok = execute(sql, params);
    if (ok) noteWrite();
    if (!own) return;
    if (ok) commit();
    else rollback();
}

// Table and column names become part of the SQL text; only values are bound. At least one column
// is needed, as an empty list is not valid SQL.
void OneSQL::insertAction(const std::string& table, const DBRow& columns) {
    if (inError()) return;
    DBParams params;
    std::string names, entries;
    for (const auto& [name, value] : columns) {
        if (!names.empty()) names += ",", entries += ",";
        names += name;
        entries += entryOf(value, params);
    }
    runRowOperation("INSERT INTO " + table + "  ( " + names + ")  VALUES ( " + entries + ")  ", params);
}

void OneSQL::updateAction(const std::string& table, const DBRow& columns, const std::string& where,
                          const DBParams& whereParams) {
    if (inError()) return;
    DBParams params;
    std::string sets;
    for (const auto& [name, value] : columns) {
        if (!sets.empty()) sets += ",";
        sets += name + " = " + entryOf(value, params);
    }
    // The condition's question marks stand after those of SET: two bound columns and one condition
    // value give positions 1, 2 and 3.
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    runRowOperation("UPDATE " + table + " SET " + sets + " WHERE " + where, params);
}

void OneSQL::deleteAction(const std::string& table, const std::string& where, const DBParams& whereParams) {
    if (inError()) return;
    // An empty condition makes the SQL incomplete, so it ends in the error message and deletes
    // nothing.
    runRowOperation("DELETE FROM " + table + " where " + where, whereParams);
}
