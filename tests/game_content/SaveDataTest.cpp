/*
 * Checks how SaveDataManager keeps the player's progress in the store: first contents, rising
 * statuses, clear counts, the ending flag and the repair of lost or damaged keys. The manager
 * reads and writes lists in the store's data, and the tests look at three levels: the manager's
 * getters, the data in memory and the rows in the user database. A restart closes and reopens the
 * store, which shows what really reached the file.
 */
#include <gtest/gtest.h>

#include "ConstTables/EndStatus.h"
#include "ConstTables/PlayStatus.h"
#include "ContentTestSupport.h"
#include "SaveDataManager.h"

using Elem = StoreValue::Elem;

// The constructor opens the store from the device and builds the manager on that store, so the
// device has to be declared first and the manager last.
class SaveData : public ::testing::Test {
protected:
    SaveData() : store(device.open()), save(std::make_unique<SaveDataManager>(*store)) {}
    ~SaveData() override { DeviceFolders::restart(); }
    // Reopening yields a new store pointer, so the manager is rebuilt with it; one left from
    // before would still be tied to the old store.
    void restart() {
        device.restart();
        store = device.open();
        save = std::make_unique<SaveDataManager>(*store);
    }
    DeviceFolders device;
    MySqlLite* store;
    std::unique_ptr<SaveDataManager> save;
};

TEST_F(SaveData, FirstRunContents) {
    save->initData();
    auto rows = rowsOf(device.userDB());
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows["endingFlg"], "P:0");
    // A typed list is saved as its tag followed by one value per line. Here that is 17 values: 0
    // for the unused index, 1 for the opened first stage and fifteen zeros.
    std::string stages = "VI:0\n1\n";
    for (int i = 2; i < 17; ++i) stages += "0\n";
    EXPECT_EQ(rows["stagesStatus"], stages);
    EXPECT_EQ(store->data["EriasStatus"].size(), 100u);
    EXPECT_EQ(store->data["WordData"], StoreValue::vectorOfSize(Elem::Int, 100));
    EXPECT_EQ(store->data["hintData"], StoreValue::vectorOfSize(Elem::Int, 100));
    EXPECT_EQ(save->getStagesStatus(1), PlayStatus::YET_ENTER);
    EXPECT_EQ(save->getEriasStatus(1), PlayStatus::YET_ENTER);
    EXPECT_EQ(save->getEriasStatus(2), PlayStatus::NOT_ENTER);
    EXPECT_EQ(save->getClearEriasCnt(), 0);
    // The check asks whether at least that many questions are cleared, so 0 passes on a fresh save
    // and 1 does not.
    EXPECT_TRUE(save->clearCheck(0));
    EXPECT_FALSE(save->clearCheck(1));
}

TEST_F(SaveData, StatusesOnlyRiseAndAChangeIsFlushedAtOnce) {
    save->initData();
    save->setStagesStatus(3, PlayStatus::CLEAR);
    // Skips the three characters of "VI:" and takes four values of two characters each, so the
    // last one is stage 3 with status 3. No flush is called here; the setter did it.
    EXPECT_EQ(rowsOf(device.userDB())["stagesStatus"].substr(3, 8), "0\n1\n0\n3\n");
    // A lower or equal status must not write at all, so the database's change count stays where it
    // was.
    int before = totalChanges();
    save->setStagesStatus(3, PlayStatus::YET_ENTER);
    save->setStagesStatus(3, PlayStatus::CLEAR);
    EXPECT_EQ(totalChanges(), before);
    EXPECT_EQ(save->getStagesStatus(3), PlayStatus::CLEAR);

    save->setEriasStatus(1, PlayStatus::NOT_CLEAR);
    save->setEriasStatus(1, PlayStatus::YET_ENTER);
    EXPECT_EQ(save->getEriasStatus(1), PlayStatus::NOT_CLEAR);

    save->lookedWordData(4);  // not earned: stays unearned
    EXPECT_EQ(save->getWordData(4), 0);
    save->setWordData(4);
    save->setWordData(4);
    EXPECT_EQ(save->getWordData(4), PlayStatus::WORD_GOT);
    save->lookedWordData(4);
    // Earning a word again after it was looked at must not set it back to merely earned.
    save->setWordData(4);
    EXPECT_EQ(save->getWordData(4), PlayStatus::WORD_LOOKED);

    EXPECT_FALSE(save->getHintData(9));
    save->setHintData(9);
    EXPECT_TRUE(save->getHintData(9));

    // Indexes outside the tables change nothing and read 0.
    save->setStagesStatus(17, PlayStatus::CLEAR);
    save->setEriasStatus(-1, PlayStatus::CLEAR);
    EXPECT_EQ(store->data["stagesStatus"].size(), 17u);
    EXPECT_EQ(save->getStagesStatus(40), 0);

    restart();
    EXPECT_EQ(save->getStagesStatus(3), PlayStatus::CLEAR);
    EXPECT_EQ(save->getWordData(4), PlayStatus::WORD_LOOKED);
    EXPECT_TRUE(save->getHintData(9));
}

TEST_F(SaveData, ClearCountsAndTheEnding) {
    save->initData();
    for (int q = 1; q <= 3; ++q) save->setEriasStatus(q, PlayStatus::CLEAR);
    EXPECT_EQ(save->getClearEriasCnt(), 3);
    EXPECT_TRUE(save->clearCheck(3));
    EXPECT_FALSE(save->clearCheck(4));
    save->setEndingData(EndStatus::ENDING_ONE);
    restart();
    // After a reopen the flag comes back as the text "1", so code reading a stored scalar has to
    // convert it.
    EXPECT_EQ(store->data["endingFlg"], StoreValue("1"));
    EXPECT_EQ(save->getEndingData(), EndStatus::ENDING_ONE);
    save->setEndingData(EndStatus::NOT_CLEAR);  // the ending flag is written as told
    EXPECT_EQ(save->getEndingData(), 0);
}

TEST_F(SaveData, ALostKeyComesBackWithItsFirstRunContents) {
    save->initData();
    save->setWordData(2);
    // Setting a key to null and flushing removes it from the file, which imitates a save that has
    // lost the key.
    store->data["WordData"] = nullptr;
    store->flush();
    restart();
    EXPECT_FALSE(store->data.has("WordData"));
    // Reading the word recreates the whole list with zeros, so the word earned before the loss is
    // not recovered.
    EXPECT_EQ(save->getWordData(2), 0);
    EXPECT_EQ(store->data["WordData"], StoreValue::vectorOfSize(Elem::Int, 100));
    EXPECT_EQ(rowsOf(device.userDB()).count("WordData"), 0u);  // created without a flush
    store->flush();
    EXPECT_EQ(rowsOf(device.userDB()).count("WordData"), 1u);

    // This time the key disappears from memory only, with no flush or reopen in between.
    store->data.erase("endingFlg");
    EXPECT_TRUE(save->clearCheck(0));
    EXPECT_EQ(store->data["endingFlg"].toInt(), 0);
    EXPECT_TRUE(store->data.has("endingFlg"));
}

TEST_F(SaveData, DamagedListsKeepWhatTheySay) {
    store->data["stagesStatus"] = StoreValue::list({"0", "3", "2"});       // an untyped list of texts
    store->data["EriasStatus"] = StoreValue::vector(Elem::Int, {0, 3});    // too short
    store->data["hintData"] = 5;                                           // not a list at all
    // The getter does the repair, so the list sizes below are checked only after a read. The three
    // texts become numbers and keep their values, and the list grows from 3 to 17 entries.
    EXPECT_EQ(save->getStagesStatus(1), 3);
    EXPECT_EQ(save->getStagesStatus(2), 2);
    EXPECT_EQ(store->data["stagesStatus"].size(), 17u);
    // The short list keeps its 3 at index 1 and is padded to 100 entries.
    EXPECT_EQ(save->getEriasStatus(1), 3);
    EXPECT_EQ(store->data["EriasStatus"].size(), 100u);
    EXPECT_FALSE(save->getHintData(0));
    // A value that is no list has nothing to keep, so it is replaced by 100 zeros.
    EXPECT_EQ(store->data["hintData"], StoreValue::vectorOfSize(Elem::Int, 100));
}
