#pragma once

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "system/store/DatabaseSite.h"
#include "system/store/MySqlLite.h"


// Private and installed folders of one device, with a master database in place and a free
// space that the test sets.
class DeviceFolders {
public:
    DeviceFolders();
    DatabaseSite site() const;
    MySqlLite* open(const std::string& name = "kabemi") const { return MySqlLite::getLocal(site(), name); }
    // Closes every store, as a restart of the application does.
    static void restart() { MySqlLite::releaseAll(); }

    std::filesystem::path userDB() const { return privateDir() / "kabemiDB.db"; }
    std::filesystem::path backupDB() const { return privateDir() / "kabemiDB_BACKUP.db"; }
    std::filesystem::path masterDB() const { return installedDir() / "kabemiDB_Master.db"; }
    std::filesystem::path privateDir() const { return dir_ / "private"; }
    std::filesystem::path installedDir() const { return dir_ / "installed"; }
    const std::filesystem::path& root() const { return dir_.path(); }

    std::uint64_t freeSpace = 100000000000ULL;
    bool windowsDesktop = false;

private:
    TempDir dir_;
};

// Within its scope file permissions bind the test even when it runs as root: the thread's
// file-system identity becomes an ordinary user's, who is given the device's folders.
class OrdinaryUser {
public:
    explicit OrdinaryUser(const DeviceFolders& device);
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    // False when permissions cannot be made to bind here (root without the right to change
    // identity).
    bool bound() const { return bound_; }

private:
    bool switched_ = false;
    bool bound_ = true;
};

// Rows changed on the store's write connection so far.
int totalChanges();
// Sets a file's modification time to now plus the given seconds.
void touch(const std::filesystem::path& file, int secondsFromNow);
// The rows of a store's table read with a connection of its own: key -> "type:value".
std::map<std::string, std::string> rowsOf(const std::filesystem::path& database, const std::string& table = "etc_data_kabemi");

// Readable values in test failures: the type code and the value as JSON.
void PrintTo(const StoreValue& value, std::ostream* os);
