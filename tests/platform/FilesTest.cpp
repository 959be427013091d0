/*
 * Checks the file service against real files in a temporary folder: creating the private folder,
 * reading text, copying, modification times, free space and the default storage path. The fixture
 * gives each test its own folder with separate data and installed paths below it. Failures are
 * expected as return values (false, zero or an empty optional), not as exceptions.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/Files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    TempDir dir;
    // Must follow dir, because members are initialised in order of declaration and these paths are
    // built from it.
    Files files{dir / "data", dir / "installed"};
};

TEST_F(FilesTest, PrivateStorageIsCreatedOnFirstUse) {
    // Constructing Files creates nothing; the folder appears when its path is first asked for.
    EXPECT_FALSE(fs::exists(dir / "data"));
    EXPECT_EQ(files.privateStorageDir(), dir / "data");
    EXPECT_TRUE(fs::is_directory(dir / "data"));
    EXPECT_EQ(files.installedDir(), dir / "installed");
}

TEST_F(FilesTest, TextIsReadWithoutItsByteOrderMark) {
    // The literal is split because a hex escape would otherwise take the following digit 1 as part
    // of itself.
    writeFile(dir / "with.txt", "\xEF\xBB\xBF" "1\tドア\r\n");
    writeFile(dir / "without.txt", "1\tドア\r\n");
    EXPECT_EQ(files.readTextUtf8(dir / "with.txt"), "1\tドア\r\n");
    EXPECT_EQ(files.readTextUtf8(dir / "without.txt"), "1\tドア\r\n");
    EXPECT_EQ(files.readTextUtf8(dir / "absent.txt"), std::nullopt);
}

TEST_F(FilesTest, CopyReplacesTheTargetAndReportsFailure) {
    writeFile(dir / "a.db", "first");
    // Longer than the source on purpose, so a copy that did not truncate the target would leave a
    // visible tail.
    writeFile(dir / "b.db", "older and longer");
    EXPECT_TRUE(files.copyFile(dir / "a.db", dir / "b.db"));
    EXPECT_EQ(readFile(dir / "b.db"), "first");
    EXPECT_FALSE(files.copyFile(dir / "absent.db", dir / "c.db"));
    EXPECT_FALSE(files.exists(dir / "c.db"));
}

TEST_F(FilesTest, ModificationTimeIsUnixMilliseconds) {
    writeFile(dir / "a.db", "x");
    auto when = std::chrono::system_clock::now() - std::chrono::hours(30);
    // The file clock may count from another epoch than the system clock, so the time has to be
    // converted.
    fs::last_write_time(dir / "a.db", std::chrono::file_clock::from_sys(when));
    std::optional<std::int64_t> ms = files.modificationTimeMs(dir / "a.db");
    ASSERT_TRUE(ms);
    auto expected = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // The tolerance of 1 ms covers the part of a millisecond lost in conversion.
    EXPECT_NEAR(static_cast<double>(*ms), static_cast<double>(expected), 1.0);
    EXPECT_FALSE(files.modificationTimeMs(dir / "absent"));
}

TEST_F(FilesTest, FreeSpaceIsKnownForARealFolderAndZeroOtherwise) {
    EXPECT_GT(files.freeSpaceBytes(dir.path()), 0u);
    EXPECT_EQ(files.freeSpaceBytes(dir / "no" / "such"), 0u);
}

TEST(DefaultStorageTest, FollowsXdgDataHomeElseTheHomeFolder) {
    platform_test::ScopedEnv home("HOME", "/home/player");
    {
        platform_test::ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Files::defaultPrivateStorageDir(), fs::path("/xdg/data/kabemi"));
    }
    {
        platform_test::ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
        EXPECT_EQ(Files::defaultPrivateStorageDir(), fs::path("/home/player/.local/share/kabemi"));
    }
    platform_test::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Files::defaultPrivateStorageDir(), fs::path("/home/player/.local/share/kabemi"));
}

}  // namespace
}  // namespace platform
