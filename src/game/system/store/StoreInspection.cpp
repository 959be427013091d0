#include "system/store/StoreInspection.h"

#include <sqlite3.h>

#include "system/store/DBFile.h"
#include "system/store/StoreCodec.h"

namespace fs = std::filesystem;

namespace {

// A file address for SQLite's URI form, with the characters that mean something in it escaped.
std::string fileUri(const fs::path& file) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

StoreValue columnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return StoreValue(nullptr);
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return StoreValue(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
}

}  // namespace

StoreInspection::StoreInspection(const fs::path& userDatabase, const std::string& storeName) {
    if (!DBFile::exists(userDatabase)) return;
    read(userDatabase, storeName);
}

void StoreInspection::read(const fs::path& userDatabase, const std::string& storeName) {
    // Without a log beside it the file is read as it lies, so not even the log and index files a
    // reader would make appear. Writes still in a log are read through it, read-only.
    bool logged = DBFile::size(userDatabase.string() + "-wal") > 0;
    std::string uri = fileUri(userDatabase) + (logged ? "?mode=ro" : "?immutable=1");
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    finding_ = Finding::Broken;
    auto failed = [&](const std::string& what) {
        problem_ = what;
        sqlite3_finalize(statement);
        sqlite3_close(db);
    };
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db));
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string verdict = columnText(statement, 0).toText();
        if (verdict != "ok") return failed(verdict);
    }
    if (rc != SQLITE_DONE) return failed(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    statement = nullptr;
    // The columns the store's statements need: a table without one of them is broken to the game.
    std::string sql = "SELECT key, value, type FROM etc_data_" + storeName;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return failed(sqlite3_errmsg(db));
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        data_[columnText(statement, 0).toText()] =
            StoreCodec::decodeColumns(columnText(statement, 2), columnText(statement, 1));
    if (rc != SQLITE_DONE) return failed(sqlite3_errmsg(db));
    finding_ = Finding::Keys;
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
