/*
 * Checks what constructing the root does before and during the first frames. It covers the
 * first-run save data, the set-up of the advert manager and the video mediation, the first change
 * to the title, and the display size with its side bars. Most of that is done by the time the
 * constructor returns, so several tests look at the result without a tick. Restarts share one data
 * folder, which lets a second root find what the first one saved. Tests that need unusual device
 * options build the device and root by hand.
 */
#include <filesystem>

#include "ShellTestSupport.h"
#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"
#include "system/store/OneSQL.h"

namespace {

using Startup = ShellTest;

TEST_F(Startup, AFreshInstallWritesTheFirstRunKeysAndFlushesThem) {
    for (const char* key : {"op", "ed", "review", "bgmNg", "seNg", "begginWord"}) {
        SCOPED_TRACE(key);
        // A zero alone would not prove that the key was written, so its stored form is checked as
        // well.
        EXPECT_TRUE(root().so->flushedValue(key).isPlain());
        EXPECT_EQ(root().so->flushedValue(key).toInt(), 0);
    }
    EXPECT_EQ(root().so->flushedValue("ini").toInt(), 1);
    EXPECT_TRUE(root().so->flushedValue("stagesStatus").isList()) << "the initial progress is written too";
}

TEST_F(Startup, ALaterStartKeepsWhatThePlayerHas) {
    root().so->data["op"] = 1;
    root().so->data["bgmNg"] = 1;
    // Flushed first because start() discards this root, and the new one has to find the values in
    // the data folder. A repeated first-run set-up would show as zeros.
    root().so->flush();
    start();
    EXPECT_EQ(root().so->data.get("op").toInt(), 1);
    EXPECT_EQ(root().so->data.get("bgmNg").toInt(), 1);
}

TEST_F(Startup, TheTitleSceneRunsWithinFortyEightTicksAndTheCatalogueIsBuiltFirst) {
    EXPECT_TRUE(controller().changing());
    // The change is already under way here while the catalogue is still empty, so the 17 titles
    // found later were built during the ticks.
    EXPECT_TRUE(root().pro->stageTitles.empty());
    int ticks = ticksUntilStarted(48);
    ASSERT_GT(ticks, 0) << "the first scene did not start within 48 ticks";
    EXPECT_EQ(startedName(), "TitleScene");
    EXPECT_EQ(root().pro->stageTitles.size(), 17u) << "the catalogue is built before the first scene";
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene constructed", "TitleScene _start"}));
}

TEST_F(Startup, WithoutATitleSceneNoChangeStarts) {
    start("desktop", false);
    EXPECT_FALSE(controller().changing());
    tick(48);
    EXPECT_EQ(startedName(), "");
    // The save data is initialised even though no scene can be shown.
    EXPECT_EQ(root().so->flushedValue("ini").toInt(), 1);
}

TEST_F(Startup, AStoreThatCannotBeOpenedShowsItsErrorScreenInsteadOfTheTitle) {
    root_.reset();
    device_.reset();
    // An empty folder in place of the installed files makes the store fail to open. The root is
    // still constructed and has to show the error itself.
    TempDir empty{"no-master"};
    device_ = std::make_unique<platform::HeadlessPlatform>(
        platform::HeadlessOptions{.dataDir = dir / "data", .installedDir = empty.path()});
    MainSetup setup;
    setup.registerScenes = registerTestScenes;
    root_ = std::make_unique<Main>(device_->services(), setup);
    EXPECT_FALSE(root().storeReady());
    EXPECT_FALSE(controller().changing());
    // The same 48 ticks that suffice for a normal start, so an empty name here means that no title
    // is coming.
    tick(48);
    EXPECT_EQ(startedName(), "");
    ASSERT_TRUE(root().root()->getChildByName("dbErrorScreen"));
    EXPECT_FALSE(root().so->flushedValue("ini").isPlain()) << "nothing is written to a store in error";
}

TEST_F(Startup, GoingAwayMidChangeLeavesNothingBehind) {
    // Five ticks stop inside the closing clip, before the swap at the eighth, so the root goes
    // away with a change pending.
    tick(5);
    // The device is kept alive on purpose, so that its stage can be inspected and ticked without a
    // root.
    root_.reset();
    EXPECT_EQ(Main::getInstance(), nullptr);
    EXPECT_EQ(MySqlLite::getInstance(), nullptr);
    EXPECT_EQ(device().stage().numChildren(), 0);
    device().ticks(24);  // no listener of the gone root runs
}

// The root with an ad manager from the start, as the program will make it.
class StartupAdverts : public ShellTest {
protected:
    // Unlike useAdverts(), this leaves the scene-change switch as the root's start-up set it.
    void startWithAds() { start("desktop", true, true); }
};

TEST_F(StartupAdverts, TheOccasionsStayOffUntilTheTitleHasStartedOnce) {
    startWithAds();
    // FakeAds begins with this and the idle switch on, so finding them off shows that the start-up
    // turned them off.
    EXPECT_FALSE(ads->sceneChangeOn);
    EXPECT_FALSE(ads->houchiOn);
    EXPECT_FALSE(ads->chudanFukkiOn);
    EXPECT_EQ(ads->kirikaeMax, 5);
    EXPECT_EQ(ads->disp, 120);
    EXPECT_EQ(ads->houchiSec, 60);
    root().so->data["op"] = 1;  // what the title screen writes at its first start
    root().so->flush();
    // The saved op value of 1 is what switches the occasions on. ads now points to the new root's
    // manager.
    startWithAds();
    EXPECT_TRUE(ads->sceneChangeOn);
    EXPECT_TRUE(ads->houchiOn);
    EXPECT_TRUE(ads->chudanFukkiOn);
    EXPECT_TRUE(controller().changing()) << "switched on before the first scene is shown";
    EXPECT_EQ(startedName(), "");
}

TEST_F(StartupAdverts, SetsTheAdManagerUpInTheOrderOfTheStartUpThenTakesTheVideoMediation) {
    std::vector<std::string> setUpWhenVideos;
    // Starts as true so that the check below fails if the mediation's factory is never called.
    bool changingWhenVideos = true;
    root_.reset();
    device_ = std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{.dataDir = dir / "data"});
    MainSetup setup;
    setup.registerScenes = registerTestScenes;
    setup.makeAdManager = [this](Main& root) {
        auto made = std::make_unique<FakeAds>(root.services().clock);
        ads = made.get();
        return made;
    };
    setup.makeVideoRewards = [&](Main& root) -> SceneVideos* {
        // The list is copied at this moment, because later calls would be appended to it and hide
        // the order of the set-up.
        setUpWhenVideos = ads->calls;
        changingWhenVideos = root.sceneController->changing();
        return &videos;
    };
    root_ = std::make_unique<Main>(device_->services(), setup);
    // The whole list is compared, so an extra call or a changed order fails too.
    EXPECT_EQ(setUpWhenVideos,
              (std::vector<std::string>{"use house ad", "use app wall with its pictures", "use interstitial",
                                        "use inter movie", "scene change count 5", "scene change seconds 120",
                                        "idle seconds 60", "scene change off", "idle off", "resume off", "footer",
                                        "rectangle 540"}));
    EXPECT_DOUBLE_EQ(ads->houseAdAlpha, 0.6);
    EXPECT_FALSE(changingWhenVideos) << "the mediation comes before the change to the title";
    EXPECT_EQ(root().videoRewards, &videos);
    EXPECT_TRUE(controller().changing());
}

TEST_F(StartupAdverts, TheControllersPacingCheckReachesTheRootsPacing) {
    startWithAds();
    ASSERT_GT(ticksUntilStarted(), 0);
    for (int stage = 1; stage <= 2; ++stage) root().saveData->setStagesStatus(stage, PlayStatus::CLEAR);
    device().advance(60'000);
    // The first of these five checks is what counts the second clear, so the 60 seconds before it
    // do not help. The sixth check, a full minute later, makes the request.
    for (int i = 0; i < 5; ++i) controller().checkInterMovie();
    EXPECT_FALSE(controller().showInterMovie_FLG) << "the minute runs from the second clear being counted";
    device().advance(60'000);
    controller().checkInterMovie();
    EXPECT_TRUE(controller().showInterMovie_FLG);
}

TEST_F(StartupAdverts, TheHouseAdvertsClosingReactivateTheBanners) {
    startWithAds();
    root().call_zengamen_ok();
    EXPECT_EQ(ads->count("banners active"), 0) << "showing needs nothing";
    root().call_zengamen_stop(1);
    root().call_zengamen_ng();
    root().call_appJisha_stop(0);
    // The three closing calls give one entry each, whether the advert was stopped, failed to show
    // or was the app wall.
    EXPECT_EQ(ads->count("banners active"), 3);
}

struct DisplayCase {
    const char* profile;
    int width, height, top, hosei;
};

class DisplaySize : public ShellTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplaySize, FollowsTheScreenWithTheHeaderCorrection) {
    const DisplayCase& c = GetParam();
    start(c.profile);
    EXPECT_EQ(root().displayWidth, c.width);
    EXPECT_EQ(root().displaynHeight, c.height);
    EXPECT_EQ(root().displayMarginTop(), c.top);
    EXPECT_EQ(root().displayMarginBottom(), c.top);
    EXPECT_EQ(root().headerHosei(), c.hosei);
}

// The margin is half the height beyond 1120, rounded up: android has 17 extra, which gives 9, and
// ios has 265, which gives 133. The correction follows the margin on android but is 80 on ios. The
// ipad is wider instead, so its margins stay 0.
INSTANTIATE_TEST_SUITE_P(Devices, DisplaySize,
                         ::testing::Values(DisplayCase{"desktop", 640, 1120, 0, 0},
                                           DisplayCase{"android", 640, 1137, 9, 9},
                                           DisplayCase{"ios", 640, 1385, 133, 80}, DisplayCase{"ipad", 840, 1120, 0, 0},
                                           DisplayCase{"windows", 640, 1120, 0, 0}),
                         [](const auto& info) { return std::string(info.param.profile); });

TEST_F(Startup, ATallWindowOnWindowsStillDrawsTheBareStage) {
    root_.reset();
    device_.reset();
    device_ = std::make_unique<platform::HeadlessPlatform>(
        platform::HeadlessOptions{.device = "windows", .dataDir = dir / "data"});
    // The height must be changed before the root is made, which is why start() cannot be used
    // here.
    device().device().screenHeight = 1920;
    root_ = std::make_unique<Main>(device_->services());
    EXPECT_EQ(root().displaynHeight, 1120);
}

TEST_F(Startup, TheSideBarsCoverTheMarginsAndEachSceneLiesAboveThem) {
    start("ipad");
    const auto& bars = *root().root();
    ASSERT_TRUE(root().dummyBarLeft && root().dummyBarRight);
    rt::Rectangle left = root().dummyBarLeft->getBounds(nullptr);
    rt::Rectangle right = root().dummyBarRight->getBounds(nullptr);
    // The ipad shows 840 units across a stage of 640, which leaves 100 on each side. The left bar
    // must reach from -100 to 0 and the right one from 640 to 740, without overlapping the stage.
    EXPECT_LE(left.x, -100);
    EXPECT_EQ(left.x + left.width, 0);
    EXPECT_EQ(right.x, 640);
    EXPECT_GE(right.x + right.width, 740);
    EXPECT_LE(left.y, 0);
    EXPECT_GE(left.y + left.height, 1120);
    // The scene joins the display at the swap, so its position can be read only after the wait.
    ticksUntilStarted();
    auto scene = controller().getStartScene();
    int sceneAt = bars.getChildIndex(scene.get());
    // Later children are drawn above earlier ones. The bars take the two places directly below the
    // scene, left first and then right.
    EXPECT_EQ(bars.getChildIndex(root().dummyBarRight.get()), sceneAt - 1);
    EXPECT_EQ(bars.getChildIndex(root().dummyBarLeft.get()), sceneAt - 2);
}

}  // namespace
