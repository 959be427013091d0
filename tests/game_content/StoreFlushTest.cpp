/*
 * Follows values from the store's in-memory data through flush into the etc_data_kabemi table, and
 * back into memory when the store is opened again. A flush compares data with what was last
 * flushed and writes just the difference, so many tests count row changes before and after it.
 * Reopening after a restart plays the part of the next start of the game. The later tests run
 * statements directly and check how the engine reports an error and stops writing.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"

using Elem = StoreValue::Elem;

class StoreFlush : public ::testing::Test {
protected:
    // The store and its engine are reached through static calls, so without a restart their state
    // would carry over into the next test.
    void TearDown() override { DeviceFolders::restart(); }
    // Use the returned pointer in place of the earlier one, since the restart ends the store that
    // one belonged to.
    MySqlLite* reopen() {
        device.restart();
        return device.open();
    }
    DeviceFolders device;
};

TEST_F(StoreFlush, FirstStartCreatesTheDatabaseAndTheFirstFlushInsertsEveryKey) {
    EXPECT_FALSE(std::filesystem::exists(device.userDB()));
    MySqlLite* store = device.open();
    EXPECT_TRUE(std::filesystem::exists(device.userDB()));
    EXPECT_EQ(store->data.begin(), store->data.end());
    // Both ways of asking for the store must give this same instance, or two copies of data could
    // drift apart.
    EXPECT_EQ(MySqlLite::getInstance(), store);
    EXPECT_EQ(MySqlLite::getLocal(device.site(), "kabemi"), store);

    store->data["ini"] = 1;
    store->data["op"] = 0;
    store->data["stagesStatus"] = StoreValue::vector(Elem::Int, {0, 1, 0});
    // The count is a running total, so a test looks at the difference across one flush. Three new
    // keys make three row changes.
    int before = totalChanges();
    store->flush();
    EXPECT_EQ(totalChanges() - before, 3);
    // Each row is shown as its type code, a colon and its text. P is a plain value and VI a vector
    // of integers with a line feed after each entry.
    EXPECT_EQ(rowsOf(device.userDB()),
              (std::map<std::string, std::string>{{"ini", "P:1"}, {"op", "P:0"}, {"stagesStatus", "VI:0\n1\n0\n"}}));
}

// The type code VI keeps the element type, so a typed vector returns as numbers. Untyped lists and
// plain values return as text, yet still convert: 7 + 2 = 9.
TEST_F(StoreFlush, NumbersComeBackAsTheirFormSays) {
    MySqlLite* store = device.open();
    store->data["typed"] = StoreValue::vector(Elem::Int, {1, 2});
    store->data["untyped"] = StoreValue::list({1, 2});
    store->data["plain"] = 7;
    store->flush();
    store = reopen();
    EXPECT_EQ(store->data["typed"], StoreValue::vector(Elem::Int, {1, 2}));
    EXPECT_EQ(store->data["untyped"], StoreValue::list({"1", "2"}));
    EXPECT_EQ(store->data["plain"], StoreValue("7"));
    EXPECT_EQ(store->data["plain"].toInt() + store->data["untyped"][1].toInt(), 9);
}

TEST_F(StoreFlush, OnlyChangedKeysAreWrittenAndAnUnchangedFlushWritesNothing) {
    MySqlLite* store = device.open();
    store->data["a"] = StoreValue::vectorOfSize(Elem::Int, 100);
    store->data["b"] = 5;
    store->data["c"] = StoreValue::list({StoreValue::list({"x"})});
    store->flush();

    store->data["a"].set(42, 3);  // changed in place: the flushed copy must not follow
    int before = totalChanges();
    store->flush();
    // Three keys are stored but only "a" differs, so one row changes.
    EXPECT_EQ(totalChanges() - before, 1);
    EXPECT_EQ(store->flushedValue("a")[42].toInt(), 3);

    before = totalChanges();
    store->flush();
    EXPECT_EQ(totalChanges(), before);

    store = reopen();
    EXPECT_EQ(store->data["a"][42].toInt(), 3);
    store->data["b"] = 5.0;   // loaded as the text "5": the same under loose comparison
    // A newly built list with the same content counts as unchanged, because lists are compared by
    // content.
    store->data["c"] = StoreValue::list({StoreValue::list({"x"})});
    before = totalChanges();
    store->flush();
    EXPECT_EQ(totalChanges(), before);

    store->data["c"] = StoreValue::list({StoreValue::list({"y"})});
    // "5x" is not equal to the stored "5", and the inner list now holds another text, so both rows
    // are written.
    store->data["b"] = "5x";
    before = totalChanges();
    store->flush();
    EXPECT_EQ(totalChanges() - before, 2);
}

TEST_F(StoreFlush, AChangeOfFormIsAChangeEvenWithTheSameText) {
    MySqlLite* store = device.open();
    store->data["k"] = StoreValue::list({"1"});
    store->flush();
    // Each value here would be stored with the text "1\n", like the one before it. The list of the
    // number 1 even has the same type code as the list of the text "1", and is still written
    // because the elements differ in kind.
    for (StoreValue next : {StoreValue::list({1}), StoreValue::vector(Elem::Int, {1}), StoreValue("1\n")}) {
        store->data["k"] = next;
        int before = totalChanges();
        store->flush();
        EXPECT_EQ(totalChanges() - before, 1) << next.toText();
    }
    EXPECT_EQ(rowsOf(device.userDB())["k"], "P:1\n");
}

TEST_F(StoreFlush, NullDeletesTheRowAndAKeyTakenOutOfDataComesBack) {
    MySqlLite* store = device.open();
    store->data["gone"] = 1;
    store->data["kept"] = 2;
    store->flush();
    // Null and erase mean different things. Null asks the flush to delete the row, while erase
    // only forgets the key in memory, so the row of "kept" stays and is loaded at the next start.
    store->data["gone"] = nullptr;
    store->data.erase("kept");
    store->flush();
    EXPECT_EQ(rowsOf(device.userDB()).count("gone"), 0u);

    // A null that has nothing to delete, and a missing value, change nothing.
    int before = totalChanges();
    store->flush();
    store->data["never"] = nullptr;
    store->data["read"];
    store->flush();
    EXPECT_EQ(totalChanges(), before);

    store = reopen();
    EXPECT_FALSE(store->data.has("gone"));
    EXPECT_EQ(store->data["kept"].toInt(), 2);
    EXPECT_FALSE(store->data.has("never"));
    EXPECT_FALSE(store->data.has("read"));

    store->data["gone"] = "again";  // a deleted key can be written anew
    store->flush();
    EXPECT_EQ(rowsOf(device.userDB())["gone"], "P:again");
}

TEST_F(StoreFlush, ARowTheStoreDidNotKnowFollowsData) {
    struct Case {
        const char* name;
        StoreValue value;
        std::map<std::string, std::string> rows;  // after the flush
    };
    const Case cases[] = {
        {"a value writes it over", "new", {{"x", "P:new"}}},
        {"null deletes it", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folders, so the row inserted for one cannot be met by the next.
        DeviceFolders folders;
        MySqlLite* store = folders.open();
        // This insert goes past data, so the store's record of flushed values knows nothing of the
        // row. The flush must cope with finding it there.
        ASSERT_TRUE(store->execute("INSERT INTO etc_data_kabemi (key, value, type) VALUES ('x', 'old', 'P')"));
        store->data["x"] = c.value;
        store->flush();
        OneSQL* engine = MySqlLite::engine();
        EXPECT_FALSE(engine->inError());
        EXPECT_EQ(rowsOf(folders.userDB()), c.rows);
        // Done once: from now on the store knows the row, and the next flush has nothing to do.
        store->backupEXE();
        store->flush();
        // The backup was run before the second flush, so a flag of 0 here shows that this flush
        // wrote nothing.
        EXPECT_EQ(engine->backUpupdFlg, 0);
        folders.restart();
    }
}

TEST_F(StoreFlush, RowOperationsAndSelects) {
    MySqlLite* store = device.open();
    ASSERT_TRUE(store->execute("CREATE TABLE IF NOT EXISTS scores (name TEXT, score INTEGER, at TEXT, stamp TEXT)"));
    store->insertAction("scores", {{"name", "#1#"}, {"score", 10}, {"at", MySqlLite::getNow()}, {"stamp", MySqlLite::getTime()}});
    store->insertAction("scores", {{"name", "b"}, {"score", 20}});
    // The condition takes its value through a placeholder, so "#1#" is matched as ordinary text.
    store->updateAction("scores", {{"score", 11}}, "name = ?", {"#1#"});
    store->deleteAction("scores", "name = ?", {"b"});
    ASSERT_TRUE(store->selectAction("SELECT name, score, at, stamp FROM scores ORDER BY name"));
    ASSERT_EQ(store->getResultLength(), 1);
    auto row = store->fetchRow();
    ASSERT_TRUE(row);
    // Only the engine's own placeholders are SQL; any other text between # marks is a value.
    EXPECT_EQ((*row)["name"], StoreValue("#1#"));
    EXPECT_EQ((*row)["score"].toInt(), 11);
    EXPECT_EQ((*row)["at"].toText().size(), 19u);  // YYYY-MM-DD HH:MM:SS
    EXPECT_GT((*row)["stamp"].toInt(), 1600000000);
    // The other row was deleted above, so a second fetch finds the end of the result.
    EXPECT_FALSE(store->fetchRow());

    // A select that matches no row still succeeds. Success and the number of rows are separate
    // answers.
    ASSERT_TRUE(store->selectAction("SELECT name FROM scores WHERE score > ?", {100}));
    EXPECT_EQ(store->getResultLength(), 0);
    ASSERT_TRUE(store->selectActionMaster("SELECT count(*) AS n FROM sqlite_master"));
    EXPECT_EQ(store->fetchRow()->at("n").toInt(), 0);  // the master database holds no table
}

TEST_F(StoreFlush, AFailingStatementShowsTheSqlErrorAndStopsTheStore) {
    MySqlLite* store = device.open();
    store->data["before"] = 1;
    store->flush();
    EXPECT_FALSE(store->execute("SELECT * FROM no_such_table WHERE a < 1"));
    OneSQL* engine = MySqlLite::engine();
    EXPECT_EQ(engine->openErrFlg, OneSQL::ON_SCREEN);
    // Only the start of the message is fixed: the heading, SQLite's result code 1 for a general
    // error, and its own error text. What follows is left open.
    EXPECT_EQ(engine->errorMessage().rfind("SQLエラー<br>-------------------<br><br>1<br>no such table: no_such_table<br>", 0), 0u)
        << engine->errorMessage();
    // The message is marked up with <br>, so a < from the statement has to be escaped to be shown
    // as text.
    EXPECT_NE(engine->errorMessage().find("a &lt; 1"), std::string::npos);
    EXPECT_TRUE(engine->errorButtonText().empty());

    store->data["after"] = 2;  // memory keeps working, nothing more is written
    store->flush();
    EXPECT_EQ(store->data["after"].toInt(), 2);
    // Even a valid statement is refused once the engine is in error.
    EXPECT_FALSE(store->selectAction("SELECT 1"));
    EXPECT_EQ(store->getResultLength(), 0);
    EXPECT_FALSE(store->fetchRow());
    // Opening again after the restart clears the error. What was flushed before the error is
    // there, and what was set after it is not.
    store = reopen();
    EXPECT_FALSE(store->data.has("after"));
    EXPECT_EQ(store->data["before"].toInt(), 1);
}

TEST_F(StoreFlush, DiskWriteFailuresShowTheDiskWriteMessage) {
    // The longer codes carry their primary code in the low byte: SQLITE_IOERR_WRITE is 778, and
    // 778 & 255 is 10, which is SQLITE_IOERR. They must be recognised like the primary code.
    for (int code : {SQLITE_FULL, SQLITE_IOERR, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC, SQLITE_READONLY})
        EXPECT_TRUE(OneSQL::isDiskWriteFailure(code)) << code;
    for (int code : {SQLITE_ERROR, SQLITE_BUSY, SQLITE_CONSTRAINT, SQLITE_CORRUPT})
        EXPECT_FALSE(OneSQL::isDiskWriteFailure(code)) << code;

    // The error message quotes this figure with thousands separators.
    device.freeSpace = 60000000;
    MySqlLite* store = device.open();
    // A database that may not grow past its first pages fails like a full disk.
    ASSERT_TRUE(store->execute("PRAGMA max_page_count = 8"));
    // With SQLite's usual pages of 4096 bytes, eight pages hold 32768 bytes, half of what this
    // value needs.
    store->data["big"] = std::string(64 * 1024, 'x');
    store->flush();
    OneSQL* engine = MySqlLite::engine();
    EXPECT_EQ(engine->errorMessage(),
              "データの書き込みに失敗しました。<br>ストレージの空き容量が不足している可能性があります。<br>残容量：60,000,000 byte");
    // The failed flush left nothing behind: the row is absent, the database opens.
    store = reopen();
    EXPECT_FALSE(store->data.has("big"));
    EXPECT_FALSE(MySqlLite::engine()->inError());
}
