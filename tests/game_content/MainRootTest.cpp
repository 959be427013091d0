/*
 * Builds the application root on a headless platform and checks its settings, its lifetime and the
 * services it connects. The platform is declared before the root in each test, so it is destroyed
 * after it and the root's services last as long as the root does. Only one root is active at a
 * time, and it owns the way to the save store, so a test that wants to see what was really saved
 * ends the first root and builds another on the same data folder.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "common/MyUtil.h"
#include "lib/Pro.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "system/text/TextManager.h"

namespace fs = std::filesystem;

class MainRoot : public ::testing::Test {
protected:
    // Belongs to the fixture, so two platforms within one test can use the same data folder.
    TempDir dir;
};

TEST_F(MainRoot, SettingsOfTheRoot) {
    platform::HeadlessOptions options;
    options.dataDir = dir / "data";
    platform::HeadlessPlatform device(options);
    Main root(device.services());
    EXPECT_EQ(root.appID, 142);
    EXPECT_EQ(root.appName, "カベミミ");
    EXPECT_EQ(root.appPrefix, "kabemi");
    EXPECT_EQ(root.vNo, "1.0.1");
    EXPECT_EQ(Main::stageWidth, 640);
    EXPECT_EQ(Main::stageHeight, 1120);
    EXPECT_EQ(root.displayWidth, 640);
    EXPECT_EQ(root.displaynHeight, 1120);
    EXPECT_EQ(root.fps, 24);
    EXPECT_EQ(root.HEADER_HOSEI, 80);
    EXPECT_EQ(root.chudanFlg, 0);
    EXPECT_EQ(root.push_client_id, "1");
    EXPECT_EQ(root.push_app_id, "vx-kabemi");
    EXPECT_FALSE(root.domain.empty());
    EXPECT_FALSE(root.push_domain.empty());
}

TEST_F(MainRoot, OneRootAtATime) {
    platform::HeadlessOptions options;
    options.dataDir = dir / "data";
    platform::HeadlessPlatform device(options);
    EXPECT_EQ(Main::getInstance(), nullptr);
    {
        // While the first root lives, the second does not take its place: it gets no store, no
        // save data and no display root.
        Main first(device.services());
        EXPECT_EQ(Main::getInstance(), &first);
        Main second(device.services());
        EXPECT_EQ(Main::getInstance(), &first);
        EXPECT_EQ(second.so, nullptr);
        EXPECT_EQ(second.saveData, nullptr);
        EXPECT_EQ(second.root(), nullptr);
        EXPECT_NE(first.so, nullptr);
        EXPECT_EQ(first.root()->parent(), &device.stage());
    }
    // The second root is destroyed before the first, as the reverse of their declaration. After
    // both, the instance, the store and the child on the stage must be gone, or the next root
    // could not start afresh.
    EXPECT_EQ(Main::getInstance(), nullptr);
    EXPECT_EQ(MySqlLite::getInstance(), nullptr);
    EXPECT_EQ(device.stage().numChildren(), 0);
}

TEST_F(MainRoot, TheStoreLivesInPrivateStorageAndTheServicesWork) {
    platform::HeadlessOptions options;
    options.dataDir = dir / "data";
    platform::HeadlessPlatform device(options);
    {
        Main root(device.services());
        ASSERT_NE(root.so, nullptr);
        EXPECT_FALSE(MySqlLite::engine()->inError()) << MySqlLite::engine()->errorMessage();
        // A start without an error must not create the view.
        EXPECT_EQ(MySqlLite::engine()->errorView(), nullptr);  // made only for a message
        EXPECT_EQ(fs::path(root.so->getUserDB_PATH()), dir / "data" / "kabemiDB.db");
        EXPECT_EQ(fs::path(root.so->getMsterDB_PATH()), fs::path(KABEMI_INSTALLED_DIR) / "kabemiDB_Master.db");
        // Called before the stage status is set, so that there is a list for the new value to go
        // into.
        root.saveData->initData();
        root.saveData->setStagesStatus(2, 2);
        root.so->data["bgmNg"] = 1;
        // The root ends right after this, so the values read by the next root come from the file
        // and not from memory.
        root.so->flush();
    }
    Main again(device.services());
    EXPECT_EQ(again.saveData->getStagesStatus(2), 2);
    EXPECT_EQ(again.so->data["bgmNg"].toInt(), 1);
    // This key was never stored; reading it gives 0 rather than failing.
    EXPECT_EQ(again.so->data["seNg"].toInt(), 0);
}

TEST_F(MainRoot, PlatformTestsFollowTheDeviceFacts) {
    struct Case {
        const char* profile;
        bool ios, android, windows;
    };
    // An iPad counts as iOS, and the plain desktop belongs to none of the three.
    for (Case c : {Case{"desktop", false, false, false}, Case{"ios", true, false, false}, Case{"ipad", true, false, false},
                   Case{"android", false, true, false}, Case{"windows", false, false, true}}) {
        SCOPED_TRACE(c.profile);
        platform::HeadlessOptions options;
        options.device = c.profile;
        // Each profile has a folder of its own, so no round opens a save that another profile
        // made.
        options.dataDir = dir / c.profile;
        platform::HeadlessPlatform device(options);
        Main root(device.services());
        EXPECT_EQ(root.isIOS(), c.ios);
        EXPECT_EQ(root.isAndroid(), c.android);
        EXPECT_EQ(root.isWindows(), c.windows);
    }
}

TEST_F(MainRoot, JapaneseIsTheLanguageCodeJaExactly) {
    // Without a root there is no device to ask for its language, and the answer must be false
    // rather than a crash.
    EXPECT_FALSE(MyUtil::checkJP());  // no root, no device
    // The comparison is exact: "ja-JP" carries a region and therefore does not count as Japanese.
    for (auto [language, japanese] : {std::pair{"ja", true}, std::pair{"en", false}, std::pair{"ja-JP", false}}) {
        platform::HeadlessOptions options;
        options.dataDir = dir / "data";
        options.language = language;
        platform::HeadlessPlatform device(options);
        Main root(device.services());
        EXPECT_EQ(MyUtil::checkJP(), japanese) << language;
    }
}

TEST_F(MainRoot, TheCatalogueReadsTheRegisteredTextFiles) {
    platform::HeadlessOptions options;
    options.dataDir = dir / "data";
    options.installedDir = KABEMI_FIXTURES_DIR;
    platform::HeadlessPlatform device(options);
    Main root(device.services());
    // Both files are registered before onCompleteLoader, which builds the stage titles and
    // numbering from their text.
    root.textManager->addFile("quest.txt");
    root.textManager->addFile("words.txt");
    root.pro->onCompleteLoader();
    EXPECT_EQ(root.pro->stageTitles.size(), 17u);
    // Ids and stage numbers are not the same thing: id 2 leads to stage number 4 in the fixture
    // files.
    EXPECT_EQ(root.pro->idToNextStageNo(2), 4);
}
