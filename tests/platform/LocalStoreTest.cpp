/*
 * Exercises LocalStore, which keeps JSON values under string keys in a file named after the store.
 * Several tests write through one store and then open a second over the same Files and name, so
 * that what the second finds has come from disk and not from memory. Others first put something in
 * the way, such as half a JSON text or a folder at the file's path, and check what the store then
 * answers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/LocalStore.h"

namespace platform {
namespace {

class LocalStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    Files files{dir / "private", dir / "installed"};
};

TEST_F(LocalStoreTest, ValuesSurviveARestart) {
    {
        LocalStore store(files, "ng_ad_string");
        EXPECT_FALSE(store.get("ngArray"));
        EXPECT_TRUE(store.set("ngArray", nlohmann::json::array({"ad.example", "track"})));
        EXPECT_TRUE(store.set("count", 3));
    }
    LocalStore reopened(files, "ng_ad_string");
    ASSERT_TRUE(reopened.get("ngArray"));
    EXPECT_EQ(*reopened.get("ngArray"), nlohmann::json::array({"ad.example", "track"}));
    EXPECT_EQ(*reopened.get("count"), 3);
    EXPECT_EQ(reopened.path(), dir / "private" / "ng_ad_string.json");
}

// Whatever a server sent: a text that is not UTF-8 reads the same in this run and the next.
TEST_F(LocalStoreTest, ATextThatIsNotUtf8ReadsTheSameAfterARestart) {
    nlohmann::json kept;
    {
        LocalStore store(files, "ng_ad_string");
        EXPECT_TRUE(store.set("ngArray", nlohmann::json::array({"M\x9a\x9a", "ok"})));
        // The yardstick is what the store itself returns after the write, because \x9a cannot
        // begin a character in UTF-8 and need not come back as it was passed in.
        kept = *store.get("ngArray");
    }
    EXPECT_EQ(kept[1], "ok");
    EXPECT_EQ(*LocalStore(files, "ng_ad_string").get("ngArray"), kept);
}

TEST_F(LocalStoreTest, AWriteLeavesNoTemporaryFileAndRemovalPersists) {
    LocalStore store(files, "ng_ad_string");
    store.set("a", 1);
    store.set("b", 2);
    EXPECT_TRUE(store.remove("a"));
    EXPECT_FALSE(std::filesystem::exists(store.path().string() + ".tmp"));
    LocalStore reopened(files, "ng_ad_string");
    EXPECT_FALSE(reopened.has("a"));
    EXPECT_TRUE(reopened.has("b"));
}

TEST_F(LocalStoreTest, ADamagedFileReadsAsAnEmptyStoreAndIsReplacedOnWrite) {
    std::filesystem::create_directories(dir / "private");
    writeFile(dir / "private" / "ng_ad_string.json", "{\"ngArray\": [\"half");
    LocalStore store(files, "ng_ad_string");
    EXPECT_FALSE(store.has("ngArray"));
    store.set("ngArray", nlohmann::json::array());
    EXPECT_EQ(nlohmann::json::parse(readFile(store.path())), (nlohmann::json{{"ngArray", nlohmann::json::array()}}));
}

TEST_F(LocalStoreTest, StoreNamesCannotLeaveThePrivateFolder) {
    for (const char* name : {"../escape", "a/b", "..", ""}) {
        LocalStore store(files, name);
        store.set("k", 1);
        EXPECT_EQ(store.path().parent_path(), dir / "private") << name;
    }
}

TEST_F(LocalStoreTest, AFailedWriteIsReportedAndTheValueKept) {
    LocalStore store(files, "blocked");
    std::filesystem::create_directories(store.path());  // a folder where the file should go
    EXPECT_FALSE(store.set("k", "v"));
    // With a folder at its path the value lives in memory alone, so the false from set is the
    // caller's one sign of that.
    EXPECT_EQ(*store.get("k"), "v");
}

}  // namespace
}  // namespace platform
