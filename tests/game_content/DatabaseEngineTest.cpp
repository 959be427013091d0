/*
 * Opens the save store on device folders whose files, file ages, permissions and free space are
 * arranged first, then checks the engine's flags and messages and the rows on disk. Damage goes in
 * while the store is closed, between a restart and the next open, because opening is when a broken
 * file is noticed. File age then decides the outcome: a broken save older than its backup is
 * replaced silently, a newer one waits for the error button. Store and engine are reached through
 * static calls, so a test that builds its own folders in a loop restarts before the next round.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "ContentTestSupport.h"
#include "system/store/DBFile.h"

namespace fs = std::filesystem;

namespace {

// Shared by the master-data message and the save-data message. Both are compared as whole strings,
// so each space and line break tag here counts.
const std::string kSteps12 =
    "<br> 【手順その１】<br>アプリを再起動してください。<br>"
    "<br> 【手順その２】<br>アプリを再起動してもこのエラーが発生する場合は、<br>端末の電源を再起動し、アプリを起動してください。<br>";

// The full text expected for a save that cannot be read. The backup date has to come from
// OneSQL::fileDateToString on the backup file as it stands at that moment, so touching the backup
// after building the text would make the two differ.
std::string saveDataMessage(int code, const std::string& backupDate) {
    return "<br> エラーコード：" + std::to_string(code) + "　\tセーブデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>" +
           kSteps12 +
           "<br> 【手順その3】<br>端末を再起動してもこのエラーが発生する場合は、<br>バックアップデータを使用します。<br>"
           "バックアップデータを使用するボタンを押してください。<br>バックアップは  【" +
           backupDate +
           "】 までのデータになります。以降のデータは消失します。<br>"
           "<br>※ボタンを押した後は、<br>画面が切り替わるまでしばらくお待ちください。";
}

}  // namespace

// The test framework builds a new fixture for each test, so each one starts with its own device
// member.
class DatabaseEngine : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a store left open does not reach the
    // next test. The call is static and therefore also covers tests that opened folders of their
    // own.
    void TearDown() override { DeviceFolders::restart(); }

    // A store with progress in it whose backup copy is up to date, then closed.
    void seedSavedGame() { seedSavedGame(device); }
    // Static and given its folders, so that loops can seed a DeviceFolders of their own for each
    // round.
    static void seedSavedGame(const DeviceFolders& device) {
        MySqlLite* store = device.open();
        // Forty values of 300 characters make about 12,000 bytes, enough for the file to be cut in
        // the middle of its data. The letters repeat after 26: key39 gets 39 % 26 = 13, which is
        // 'n'.
        for (int i = 0; i < 40; ++i) store->data["key" + std::to_string(i)] = std::string(300, static_cast<char>('a' + i % 26));
        store->data["stagesStatus"] = StoreValue::vector(StoreValue::Elem::Int, {0, 3, 3, 1});
        // The flush has to come before the backup: it writes the values to the save file and marks
        // the backup as out of date.
        store->flush();
        store->backupEXE();
        // Leaves the files closed, so that a test can damage them and the next open has to read
        // them from disk.
        device.restart();
    }

    // Checks one vector and the last of the forty text values, so a restore that lost the end of
    // the data is noticed.
    void expectSavedGame(MySqlLite* store) {
        // A failed ASSERT leaves only this helper, not the calling test; it is here to keep the
        // lines below from using a null store.
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->data["stagesStatus"], StoreValue::vector(StoreValue::Elem::Int, {0, 3, 3, 1}));
        EXPECT_EQ(store->data["key39"].toText(), std::string(300, 'n'));
    }

    // Asked for again on each call, so a check made after a restart sees the engine of the latest
    // open. The pointer is not tested, so a store must have been opened first.
    OneSQL& engine() { return *MySqlLite::engine(); }

    DeviceFolders device;
};

TEST_F(DatabaseEngine, FirstStartMakesTheBackupAndASceneChangeRefreshesItOnlyAfterWrites) {
    MySqlLite* store = device.open();
    // 1 on the opening that creates the save; the reopening at the end of this test gives 0.
    EXPECT_EQ(engine().firstFLg, 1);
    EXPECT_TRUE(fs::exists(device.backupDB()));
    // The first backup is taken before anything is stored, so it exists but has no rows.
    EXPECT_TRUE(rowsOf(device.backupDB()).empty());

    store->data["stagesStatus"] = StoreValue::vector(StoreValue::Elem::Int, {0, 2});
    store->flush();
    EXPECT_EQ(engine().backUpupdFlg, 1);
    store->backupEXE();
    EXPECT_EQ(engine().backUpupdFlg, 0);
    // A row reads as type, colon, value. In a vector of Int each element is followed by a line
    // break, so {0, 2} becomes "VI:0\n2\n".
    EXPECT_EQ(rowsOf(device.backupDB())["stagesStatus"], "VI:0\n2\n");
    // No log may stay beside the backup, since a restore would otherwise need two files to get the
    // complete data.
    EXPECT_FALSE(fs::exists(device.backupDB().string() + "-wal"));

    // Moved 100 seconds into the past so that a rewrite would show: a backup written again now
    // would get a clearly different time even where file times are coarse.
    touch(device.backupDB(), -100);
    auto stamp = DBFile::modified(device.backupDB());
    store->flush();  // nothing changed
    store->backupEXE();
    EXPECT_EQ(DBFile::modified(device.backupDB()), stamp);

    device.restart();
    device.open();
    EXPECT_EQ(engine().firstFLg, 0);
}

TEST_F(DatabaseEngine, BackupRefreshWorksWithTheConnectionClosed) {
    MySqlLite* store = device.open();
    store->data["a"] = 1;
    store->flush();
    // The backup step has to manage without an open connection, and a later _open must let the
    // same store object go on saving.
    store->_close();
    store->backupEXE();
    EXPECT_EQ(rowsOf(device.backupDB())["a"], "P:1");
    store->_open();
    store->data["a"] = 2;
    store->flush();
    EXPECT_EQ(rowsOf(device.userDB())["a"], "P:2");
}

TEST_F(DatabaseEngine, LowFreeSpaceOpensNothing) {
    // One byte under the limit. The same test then passes with exactly 50000000, so the limit
    // itself is still enough.
    device.freeSpace = 49999999;
    MySqlLite* store = device.open();
    EXPECT_EQ(engine().openErrFlg, OneSQL::ON_SCREEN);
    EXPECT_EQ(engine().errorMessage(),
              "空き容量が不足しています。<br>50MB 以上の空き容量が必要です<br>残容量：49,999,999 byte");
    // In the error state the store still accepts values, but the flush must not create a file on a
    // device that is already short of space.
    store->data["x"] = 1;
    store->flush();
    EXPECT_FALSE(fs::exists(device.userDB()));
    EXPECT_EQ(store->getDBSize(), 0);

    device.restart();
    device.freeSpace = 50000000;
    device.open();
    EXPECT_FALSE(engine().inError());
}

TEST_F(DatabaseEngine, MissingMasterStopsTheStoreExceptOnAWindowsDesktop) {
    // The master is removed before the first open, so the save must not be created either: its
    // absence is checked below.
    fs::remove(device.masterDB());
    device.open();
    EXPECT_EQ(engine().errorMessage(), "マスターデータが存在しません");
    EXPECT_FALSE(fs::exists(device.userDB()));
    device.restart();

    device.windowsDesktop = true;
    MySqlLite* store = device.open();
    EXPECT_FALSE(engine().inError());
    // On a Windows desktop the opening itself creates the absent master, and the store then saves
    // as usual.
    EXPECT_TRUE(fs::exists(device.masterDB()));
    store->data["x"] = 1;
    store->flush();
    EXPECT_EQ(rowsOf(device.userDB())["x"], "P:1");
}

TEST_F(DatabaseEngine, BrokenMasterShowsCodeThreeWithoutAButton) {
    // The file exists but does not begin with the SQLite header, so this takes another path than
    // an absent master and gives a different message.
    writeFile(device.masterDB(), "this is not a database at all, just some text that is long enough");
    device.open();
    EXPECT_EQ(engine().errorMessage(), "<br> エラーコード：3　マスターデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>" + kSteps12);
    // The backup is a copy of the save, not of the master, so there is nothing to offer behind a
    // button.
    EXPECT_TRUE(engine().errorButtonText().empty());
}

TEST_F(DatabaseEngine, BrokenUserDatabaseIsRestoredSilentlyFromANewerBackup) {
    struct Breakage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    // Each entry fails at a different depth. Garbage has no valid header. The cut file keeps its
    // header but ends partway through a page, because of the extra 100 bytes. 100 bytes is exactly
    // the SQLite header with nothing after it. SQLite opens a file of zero length as an empty
    // database, so that case has to be recognised by other means than a failed open.
    const Breakage breakages[] = {
        {"garbage", [](const fs::path& f) { writeFile(f, std::string(9000, '\x5a')); }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); }},
        {"header only", [](const fs::path& f) { fs::resize_file(f, 100); }},
        {"zero length", [](const fs::path& f) { fs::resize_file(f, 0); }},
    };
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.name);
        DeviceFolders folders;
        seedSavedGame(folders);
        breakage.apply(folders.userDB());
        // Has to follow the damage, since writing or resizing sets the modification time to now
        // and would make the save the newer file.
        touch(folders.userDB(), -100);
        MySqlLite* store = folders.open();
        EXPECT_FALSE(engine().inError()) << engine().errorMessage();
        EXPECT_EQ(engine().autoRekabari, 1);
        expectSavedGame(store);
        store->data["after"] = 1;  // and the game goes on saving
        store->flush();
        EXPECT_EQ(rowsOf(folders.userDB())["after"], "P:1");
        // The folders end with this round, so the store is let go of before they do.
        folders.restart();
    }
}

TEST_F(DatabaseEngine, BrokenUserDatabaseNewerThanTheBackupAsksForTheButton) {
    seedSavedGame();
    writeFile(device.userDB(), std::string(9000, '\x01'));
    // The seeded backup was written moments ago; 100 seconds ahead makes the save clearly newer,
    // so replacing it silently could lose progress.
    touch(device.userDB(), +100);
    MySqlLite* store = device.open();
    EXPECT_EQ(engine().openErrFlg, OneSQL::ON_SCREEN);
    EXPECT_EQ(engine().errorMessage(), saveDataMessage(1, OneSQL::fileDateToString(device.backupDB())));
    EXPECT_EQ(engine().errorButtonText(), "バックアップデータを使う");
    // Nothing from the unreadable file, or from the backup, may appear in the store before the
    // player has chosen.
    EXPECT_EQ(store->data.begin(), store->data.end());

    // The press copies the backup over the save but does not load it: the message asks for a
    // restart, and the data is checked only after one.
    engine().pressErrorButton();
    EXPECT_EQ(engine().errorMessage(), "バックアップデータからの復旧に成功しました。<br>アプリを再起動してください。");
    EXPECT_TRUE(engine().errorButtonText().empty());
    EXPECT_EQ(engine().backFlg, 1);
    // Only the first press counts.
    writeFile(device.userDB(), "x");
    // Called directly because the button text is already gone. With backFlg at 1 the second call
    // must leave the save alone, which the marker "x" shows.
    engine()._backup();
    EXPECT_TRUE(readFile(device.userDB()) == "x");
    // Puts the restored bytes back in place of the marker, so that the restart below has a real
    // save to load.
    writeFile(device.userDB(), readFile(device.backupDB()));

    device.restart();
    expectSavedGame(device.open());
    EXPECT_FALSE(engine().inError());
}

TEST_F(DatabaseEngine, AZeroLengthUserDatabaseNewerThanTheBackupIsCodeTwo) {
    seedSavedGame();
    // Unlike the overwritten file in the test before, which gives code 1, an empty file gives code
    // 2. The touch comes afterwards because resizing changes the time.
    fs::resize_file(device.userDB(), 0);
    touch(device.userDB(), +100);
    device.open();
    EXPECT_EQ(engine().errorMessage(), saveDataMessage(2, OneSQL::fileDateToString(device.backupDB())));
    engine().pressErrorButton();
    device.restart();
    expectSavedGame(device.open());
}

TEST_F(DatabaseEngine, ARestoreFromABrokenBackupFails) {
    seedSavedGame();
    writeFile(device.userDB(), std::string(5000, 'u'));
    writeFile(device.backupDB(), std::string(5000, 'b'));
    touch(device.userDB(), -100);  // the backup is newer, but no use
    device.open();
    // The flag records that the silent restore was tried, not that it worked; the button text
    // below shows that the error remains.
    EXPECT_EQ(engine().autoRekabari, 1);
    EXPECT_EQ(engine().errorButtonText(), "バックアップデータを使う");
    engine().pressErrorButton();
    EXPECT_EQ(engine().errorMessage(), "バックアップデータから復旧できませんでした。");
    // A failed restore must leave the old save byte for byte as it was. Comparing inside
    // EXPECT_TRUE keeps 5000 characters out of a failure report.
    EXPECT_TRUE(readFile(device.userDB()) == std::string(5000, 'u'));
}

TEST_F(DatabaseEngine, FileDatesHaveNoLeadingZeros) {
    MySqlLite* store = device.open();
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so tm_mon 2 is March and is expected as
    // 3月.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 3;
    // A negative value lets mktime work out whether daylight saving applies, so the expected hour
    // holds in whatever time zone the test runs.
    when.tm_isdst = -1;
    std::time_t at = std::mktime(&when);
    // utimes takes the access time first and the modification time second; both are set alike.
    struct timeval times[2] = {{at, 0}, {at, 0}};
    utimes(device.backupDB().c_str(), times);
    EXPECT_EQ(OneSQL::fileDateToString(device.backupDB()), "2026年3月5日 9時7分3秒");
    EXPECT_EQ(store->getbackupDB_PATH(), device.backupDB().string());
    EXPECT_EQ(store->getUserDB_PATH(), device.userDB().string());
    EXPECT_EQ(store->getMsterDB_PATH(), device.masterDB().string());
    EXPECT_GT(store->getDBSize(), 0);
    EXPECT_EQ(store->getSpaceSIze(), 100000000000.0);
}

TEST_F(DatabaseEngine, MasterTablesAreCopiedAsDefinitionsOnly) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(device.masterDB().c_str(), &db);
        // One table that is asked for, with a row and an index, and one that is not. The row must
        // stay behind while the index comes along.
        sqlite3_exec(db,
                     "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO items VALUES (1, 'a');"
                     "CREATE INDEX items_name ON items (name); CREATE TABLE other (x);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    MySqlLite::getLocal(device.site(), "kabemi", {"items"});
    EXPECT_FALSE(engine().inError()) << engine().errorMessage();
    device.restart();
    MySqlLite* store = MySqlLite::getLocal(device.site(), "kabemi", {"items"});  // a second start: IF NOT EXISTS
    EXPECT_FALSE(engine().inError()) << engine().errorMessage();
    // The query also asks for 'other', so a table copied without being listed would show up in the
    // result.
    ASSERT_TRUE(store->selectAction("SELECT type, name FROM sqlite_master WHERE tbl_name IN ('items', 'other') ORDER BY name"));
    std::vector<std::string> found;
    while (auto row = store->fetchRow()) found.push_back((*row)["type"].toText() + " " + (*row)["name"].toText());
    EXPECT_EQ(found, (std::vector<std::string>{"table items", "index items_name"}));
    ASSERT_TRUE(store->selectAction("SELECT count(*) AS n FROM items"));
    EXPECT_EQ(store->fetchRow()->at("n").toInt(), 0);
}

TEST_F(DatabaseEngine, MemoryCardWithoutDataOffersTheDeviceBackup) {
    DatabaseSite site = device.site();
    site.android = true;
    // A folder beside the private one stands for the card. Passed as the last argument of
    // getLocal, it receives the save, while the backup goes to homeDir on the device.
    fs::path card = device.privateDir().parent_path() / "card";
    {
        MySqlLite* store = MySqlLite::getLocal(site, "kabemi", {}, card.string());
        store->data["a"] = 1;
        store->flush();
        store->backupEXE();
        EXPECT_TRUE(fs::exists(site.homeDir / "kabemiDB_BACKUP.db"));
        device.restart();
    }
    // Only the save on the card disappears; the backup on the device is what the next opening has
    // to find.
    fs::remove(card / "kabemiDB.db");
    MySqlLite::getLocal(site, "kabemi", {}, card.string());
    EXPECT_EQ(engine().errorButtonText(), "バックアップデータをSDカードにコピー");
    // Searching backwards from position 0 can only match at the start, so this checks how the
    // message begins and leaves the rest open.
    EXPECT_EQ(engine().errorMessage().rfind("SDカードにデータが存在していませんが、本体にバックアップデータが存在します。", 0), 0u);
    engine().pressErrorButton();
    device.restart();
    EXPECT_EQ(MySqlLite::getLocal(site, "kabemi", {}, card.string())->data["a"].toInt(), 1);
}

TEST_F(DatabaseEngine, ASaveThatCannotBeWrittenIsAFailureToOpen) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder needs its execute bits to be entered. Without them the files inside could not be
    // reached at all, which is another failure than not being able to write.
    const auto readOnlyFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    struct Protection {
        const char* name;
        std::function<void(const DeviceFolders&)> apply;
        int code;
    };
    // A folder that takes no new files gives code 1 whether or not the save itself is writable; a
    // read-only file in a writable folder gives 2.
    const Protection protections[] = {
        {"read-only file", [&](const DeviceFolders& d) { fs::permissions(d.userDB(), readOnly); }, 2},
        {"read-only folder", [&](const DeviceFolders& d) { fs::permissions(d.privateDir(), readOnlyFolder); }, 1},
        {"read-only file in a read-only folder",
         [&](const DeviceFolders& d) {
             fs::permissions(d.userDB(), readOnly);
             fs::permissions(d.privateDir(), readOnlyFolder);
         },
         1},
    };
    for (const Protection& protection : protections) {
        SCOPED_TRACE(protection.name);
        DeviceFolders folders;
        seedSavedGame(folders);
        touch(folders.userDB(), +100);  // newer than the backup: no silent restore
        protection.apply(folders);
        OrdinaryUser user(folders);
        // A privileged user is not held back by file permissions, and then the save would open
        // normally, so the test is skipped.
        if (!user.bound()) GTEST_SKIP() << "file permissions cannot bind this process";
        MySqlLite* store = folders.open();
        EXPECT_EQ(engine().errorMessage(),
                  saveDataMessage(protection.code, OneSQL::fileDateToString(folders.backupDB())));
        EXPECT_EQ(engine().errorButtonText(), "バックアップデータを使う");
        store->data["x"] = 1;
        store->flush();
        EXPECT_EQ(rowsOf(folders.userDB()).count("x"), 0u);
        folders.restart();
        // Files can only be deleted from a folder that is writable, so the permission is returned
        // before the folders are cleaned up.
        fs::permissions(folders.privateDir(), fs::perms::owner_all, fs::perm_options::add);  // to be removed
    }
}

TEST_F(DatabaseEngine, AReadOnlySaveBesideAnAsNewBackupIsReplacedByItAndSavingGoesOn) {
    seedSavedGame();
    // Older than the backup, which makes this the silent counterpart of the read-only file case
    // above.
    touch(device.userDB(), -100);
    fs::permissions(device.userDB(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    OrdinaryUser user(device);
    if (!user.bound()) GTEST_SKIP() << "file permissions cannot bind this process";
    MySqlLite* store = device.open();
    EXPECT_FALSE(engine().inError()) << engine().errorMessage();
    EXPECT_EQ(engine().autoRekabari, 1);
    expectSavedGame(store);
    store->data["after"] = 1;
    store->flush();
    // Proves that the file now in place is writable: restoring the data without clearing the
    // read-only state would pass the earlier checks and fail here.
    EXPECT_EQ(rowsOf(device.userDB())["after"], "P:1");
}

TEST_F(DatabaseEngine, AStoreTableItsStatementsCannotUseIsABrokenDatabase) {
    struct Case {
        const char* name;
        const char* damage;
        int userAgeSeconds;  // against now; the backup was written just now
        bool restored;
    };
    // These files remain valid SQLite databases; the damage shows only when the store's own
    // statements meet a missing column.
    const Case cases[] = {
        {"no type column, backup as new", "ALTER TABLE etc_data_kabemi DROP COLUMN type", -100, true},
        {"no value column, backup as new", "ALTER TABLE etc_data_kabemi DROP COLUMN value", -100, true},
        {"no type column, newer than the backup", "ALTER TABLE etc_data_kabemi DROP COLUMN type", +100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceFolders folders;
        seedSavedGame(folders);
        sqlite3* db = nullptr;
        sqlite3_open(folders.userDB().c_str(), &db);
        // If the column were not really dropped, the cases would run against an intact table and
        // prove nothing.
        ASSERT_EQ(sqlite3_exec(db, c.damage, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        touch(folders.userDB(), c.userAgeSeconds);

        MySqlLite* store = folders.open();
        // 1 in all three cases, including the one that keeps its error, so only inError tells
        // whether the restore took place.
        EXPECT_EQ(engine().autoRekabari, 1);
        if (c.restored) {
            EXPECT_FALSE(engine().inError()) << engine().errorMessage();
            expectSavedGame(store);
            store->data["after"] = 1;
            store->flush();
            EXPECT_EQ(rowsOf(folders.userDB())["after"], "P:1");
        } else {
            EXPECT_EQ(engine().errorMessage(), saveDataMessage(2, OneSQL::fileDateToString(folders.backupDB())));
            engine().pressErrorButton();
            folders.restart();
            expectSavedGame(folders.open());
        }
        folders.restart();
    }
}

TEST_F(DatabaseEngine, ClosingWithTwoStoresClosesEveryConnection) {
    MySqlLite* game = device.open("kabemi");
    MySqlLite* other = device.open("other");
    game->data["a"] = 1;
    other->data["b"] = 1;
    game->flush();
    other->flush();

    // Closing through one store must also close the connection the other one uses. If that stayed
    // open, the log would still be there.
    game->_close();
    // The last connection to close folds the log back into the file and removes it.
    EXPECT_FALSE(fs::exists(device.userDB().string() + "-wal"));

    // Reopening through one store serves both: the other flushes below without an _open of its
    // own.
    game->_open();
    game->data["a"] = 2;
    other->data["b"] = 2;
    game->flush();
    other->flush();
    EXPECT_FALSE(engine().inError()) << engine().errorMessage();
    EXPECT_EQ(rowsOf(device.userDB())["a"], "P:2");
    EXPECT_EQ(rowsOf(device.userDB(), "etc_data_other")["b"], "P:2");
}

TEST_F(DatabaseEngine, AFolderThatCannotBeMadeIsReportedWithItsCause) {
    // A plain file in the place of the parent folder makes creating the private folder fail for
    // any user, without touching permissions.
    writeFile(device.root() / "blocker", "a file where a folder should be");
    DatabaseSite site = device.site();
    site.privateDir = device.root() / "blocker" / "private";
    // As the platform measures it: a folder that is not there has no free space.
    site.freeSpace = [](const fs::path& dir) -> std::uint64_t { return fs::exists(dir) ? 100000000000ULL : 0; };
    MySqlLite* store = MySqlLite::getLocal(site, "kabemi");
    const std::string& message = engine().errorMessage();
    EXPECT_EQ(message.rfind(
                  "セーブデータの保存先フォルダを作成できませんでした。<br>" + site.privateDir.string() + "<br>", 0),
              0u)
        << message;
    EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
    EXPECT_EQ(message.find("空き容量"), std::string::npos) << message;
    EXPECT_TRUE(engine().errorButtonText().empty());
    store->data["x"] = 1;
    store->flush();
    EXPECT_EQ(readFile(device.root() / "blocker"), "a file where a folder should be");
}

TEST_F(DatabaseEngine, AfterACheckpointTheSaveFileAloneHoldsEveryFlush) {
    struct Step {
        const char* name;
        std::function<void(MySqlLite&)> run;
    };
    const Step steps[] = {
        {"checkpoint", [](MySqlLite& store) { EXPECT_TRUE(store.checkpoint()); }},
        {"backup step", [](MySqlLite& store) { store.backupEXE(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        DeviceFolders folders;
        MySqlLite* store = folders.open();
        std::map<std::string, std::string> flushed;
        // One flush per value gives sixty separate writes, so the log has content for the step to
        // fold into the file.
        for (int i = 0; i < 60; ++i) {
            store->data["k" + std::to_string(i)] = i;
            store->flush();
            flushed["k" + std::to_string(i)] = "P:" + std::to_string(i);
        }
        step.run(*store);
        // An empty log means that nothing already flushed exists only outside the main file.
        EXPECT_EQ(DBFile::size(folders.userDB().string() + "-wal"), 0u);
        // Copied alone, as a player or a system backup might while the game is in the background.
        fs::path copy = folders.root() / "copy" / "kabemiDB.db";
        fs::create_directories(copy.parent_path());
        fs::copy_file(folders.userDB(), copy);
        EXPECT_EQ(rowsOf(copy), flushed);
        folders.restart();
    }
}

TEST_F(DatabaseEngine, ACheckpointInTheErrorStateDoesNothing) {
    // Far below the required space, so the open fails and the checkpoint has no database to work
    // on; it must return false and create no file.
    device.freeSpace = 1;
    MySqlLite* store = device.open();
    EXPECT_FALSE(store->checkpoint());
    EXPECT_FALSE(fs::exists(device.userDB()));
}
