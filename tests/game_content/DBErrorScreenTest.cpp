/*
 * Starts the root on devices whose database files are spoiled and checks the error screen's
 * layout, its place above everything else and the recovery from a backup. deviceWith() fills the
 * installed folder and returns a headless platform; building Main on its services opens the
 * stores, after which the engine holds the message and the screen. The folders belong to the
 * fixture, so a later device in the same test finds what an earlier one left behind.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "Main.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "system/store/DBErrorScreen.h"

namespace fs = std::filesystem;

class ErrorScreen : public ::testing::Test {
protected:
    // A device whose installed folder holds the given master database bytes.
    std::unique_ptr<platform::HeadlessPlatform> deviceWith(const std::string& masterBytes, const std::string& profile = "desktop") {
        fs::create_directories(dir / "installed");
        // An empty argument asks for the real master database, copied over whatever an earlier
        // device in this test left.
        if (!masterBytes.empty()) writeFile(dir / "installed" / "kabemiDB_Master.db", masterBytes);
        else fs::copy_file(fs::path(KABEMI_INSTALLED_DIR) / "kabemiDB_Master.db", dir / "installed" / "kabemiDB_Master.db",
                           fs::copy_options::overwrite_existing);
        platform::HeadlessOptions options;
        options.device = profile;
        options.dataDir = dir / "data";
        options.installedDir = dir / "installed";
        return std::make_unique<platform::HeadlessPlatform>(options);
    }
    // The cast is unchecked: call this only while the engine has a DBErrorScreen as its error
    // view.
    DBErrorScreen& screen() { return *static_cast<DBErrorScreen*>(MySqlLite::engine()->errorView()); }
    TempDir dir;
};

TEST_F(ErrorScreen, CoversTheDisplayAndStaysOnTopOfTheRoot) {
    // 6000 equal bytes are no SQLite database, so loading the master fails.
    auto device = deviceWith(std::string(6000, 'm'), "android");
    Main root(device->services());
    root.displaynHeight = 1137;  // as the start-up computes it on this device
    MySqlLite::engine()->showError(MySqlLite::engine()->errorMessage());  // drawn again for the new size
    const auto& view = screen().view();
    ASSERT_EQ(view->parent(), root.root().get());
    EXPECT_NE(screen().messageField()->text().find("マスターデータの読み込みに失敗しました。\r下記の手順を実施して下さい。"),
              std::string::npos);
    EXPECT_EQ(screen().messageField()->x(), 50);
    EXPECT_EQ(screen().messageField()->fieldWidth(), 540);
    EXPECT_DOUBLE_EQ(screen().messageField()->fieldHeight(), screen().messageField()->textHeight() + 20);
    EXPECT_EQ(screen().messageField()->getTextFormat(0, 1).size, 24);
    EXPECT_FALSE(screen().button()->visible());
    rt::Rectangle covered = view->getBounds(root.root().get());
    // The cover is centred on a stage 1120 high: (1120 - 1137) / 2 = -8.5.
    EXPECT_DOUBLE_EQ(covered.y, -8.5);
    EXPECT_DOUBLE_EQ(covered.height, 1137);

    // The scene is added last and so lies above the screen, until the next tick moves the screen
    // back to the top.
    auto scene = root.root()->addChild(std::make_shared<rt::Sprite>());
    device->tick();
    EXPECT_EQ(root.root()->getChildIndex(view.get()), root.root()->numChildren() - 1);
    root.chudanFlg = 1;  // suspended: nothing moves
    root.root()->setChildIndex(scene.get(), root.root()->numChildren() - 1);
    device->tick();
    EXPECT_EQ(root.root()->getChildIndex(scene.get()), root.root()->numChildren() - 1);
    root.chudanFlg = 0;
    device->tick();
    EXPECT_EQ(root.root()->getChildIndex(view.get()), root.root()->numChildren() - 1);
    // Presses below the screen never reach the game.
    EXPECT_EQ(device->stage().hitTarget(320, 1100), screen().view()->getChildAt(0).get());
}

TEST_F(ErrorScreen, TheRestoreButtonRestoresOnce) {
    {
        // The first run saves a value and makes the backup. The block ends it, so that no store is
        // open when the file is overwritten below.
        auto device = deviceWith("");
        Main root(device->services());
        root.so->data["stagesStatus"] = StoreValue::vector(StoreValue::Elem::Int, {0, 3});
        root.so->flush();
        root.so->backupEXE();
    }
    writeFile(dir / "data" / "kabemiDB.db", std::string(9000, 'g'));
    // Dates the spoiled file 100 seconds ahead, clearly later than the backup.
    touch(dir / "data" / "kabemiDB.db", 100);
    // Declared outside the next block, so the device outlives the first root and the application
    // can be started on it a second time.
    auto device = deviceWith("");
    {
        Main root(device->services());
        const auto& button = screen().button();
        ASSERT_TRUE(button->visible());
        EXPECT_EQ(button->x(), 100);
        EXPECT_DOUBLE_EQ(button->y(), 50 + screen().messageField()->fieldHeight());
        // The box is taken in stage coordinates, which tap() expects, so its centre hits the
        // button wherever the root is placed or scaled.
        rt::Rectangle box = button->getBounds(&device->stage());
        device->tap(box.x + box.width / 2, box.y + box.height / 2);
        EXPECT_EQ(MySqlLite::engine()->errorMessage(), "バックアップデータからの復旧に成功しました。<br>アプリを再起動してください。");
        EXPECT_FALSE(button->visible());
        // The engine's message keeps its <br>, while the field shows it as \r.
        EXPECT_EQ(screen().messageField()->text(), "バックアップデータからの復旧に成功しました。\rアプリを再起動してください。");
    }
    Main restarted(device->services());
    EXPECT_FALSE(MySqlLite::engine()->inError());
    // The saved vector was {0, 3}, so a 3 at index 1 shows that the data came back from the
    // backup.
    EXPECT_EQ(restarted.so->data["stagesStatus"][1].toInt(), 3);
}
