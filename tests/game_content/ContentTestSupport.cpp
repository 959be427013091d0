/*
 * Gives the store tests a device made of temporary folders, a way to make file permissions bind,
 * and a look at a database that bypasses the store. DeviceFolders lays out the folders and
 * describes them as the DatabaseSite a store is opened on. OrdinaryUser hands over ownership once,
 * when it is built, so files that the test prepares as root have to exist by then.
 */
#include "ContentTestSupport.h"

#include <sys/fsuid.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "system/store/StoreCodec.h"
#include "system/store/StoreJson.h"

namespace fs = std::filesystem;


DeviceFolders::DeviceFolders() {
    fs::create_directories(privateDir());
    fs::create_directories(installedDir());
    fs::copy_file(fs::path(KABEMI_INSTALLED_DIR) / "kabemiDB_Master.db", masterDB());
}

DatabaseSite DeviceFolders::site() const {
    DatabaseSite site;
    site.privateDir = privateDir();
    site.installedDir = installedDir();
    site.homeDir = dir_ / "home";
    site.windowsDesktop = windowsDesktop;
    // Copied by value: a site keeps the free space of the moment it was made, so call site() again
    // after changing it.
    std::uint64_t space = freeSpace;
    site.freeSpace = [space](const fs::path&) { return space; };
    return site;
}

namespace {

constexpr uid_t kOrdinaryId = 65534;

void handOver(const fs::path& folder) {
    // The iterator leaves out the folder itself, hence this extra call. lchown changes a link and
    // not its target, so nothing outside the folder is touched.
    lchown(folder.c_str(), kOrdinaryId, kOrdinaryId);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        lchown(entry.path().c_str(), kOrdinaryId, kOrdinaryId);
}

}  // namespace

OrdinaryUser::OrdinaryUser(const DeviceFolders& device) {
    // Permissions already bind anyone but root, so bound_ stays true and there is nothing to undo.
    if (geteuid() != 0) return;
    handOver(device.root());
    setfsuid(kOrdinaryId);
    // setfsuid answers with the previous identity: asking again tells whether it took.
    switched_ = static_cast<uid_t>(setfsuid(kOrdinaryId)) == kOrdinaryId;
    bound_ = switched_;
}

OrdinaryUser::~OrdinaryUser() {
    // The identity belongs to the thread, so the object must be destroyed on the thread that built
    // it.
    if (switched_) setfsuid(0);
}

int totalChanges() {
    OneSQL* engine = MySqlLite::engine();
    // -1 means no engine or no write connection, as distinct from 0 changes.
    return engine && engine->writeConnection() ? sqlite3_total_changes(engine->writeConnection()) : -1;
}

void touch(const fs::path& file, int secondsFromNow) {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    struct timeval times[2] = {now, now};
    times[0].tv_sec += secondsFromNow;
    times[1].tv_sec += secondsFromNow;
    utimes(file.c_str(), times);
}

// A file that cannot be opened or a missing table gives an empty map, just like an empty table.
std::map<std::string, std::string> rowsOf(const fs::path& database, const std::string& table) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = "SELECT key, type, value FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                auto text = [statement](int c) {
                    const unsigned char* t = sqlite3_column_text(statement, c);
                    // NULL becomes an empty string here, so the two look alike in the result.
                    return std::string(t ? reinterpret_cast<const char*>(t) : "");
                };
                rows[text(0)] = text(1) + ":" + text(2);
            }
        }
        sqlite3_finalize(statement);
    }
    // SQLite may hand out a handle even when opening fails, so it is closed in either case.
    sqlite3_close(db);
    return rows;
}

void PrintTo(const StoreValue& value, std::ostream* os) {
    *os << (value.isMissing() ? "missing" : StoreCodec::typeCode(value)) << " " << StoreJson::value(value).dump();
}
