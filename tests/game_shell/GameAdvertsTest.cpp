/*
 * Runs the whole game with its real ad manager, video mediation and scene controller on a headless
 * device, and checks when an advert appears and what it holds up. A test starts the game, usually
 * through startReady, asks for scene changes, and ticks the device until a condition holds or a
 * limit is reached. Three things are followed together: whether the change is still held, whether
 * the game is suspended (chudanFlg), and which kind of advert is up. The data folder lives as long
 * as the fixture, so a second start within a test is a later start of the same installation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "../../src/app/Commands.h"
#include "../../src/app/RunningGame.h"
#include "GameScene.h"
#include "SelectScene.h"
#include "Main.h"
#include "TitleScene.h"
#include "common/MyTweet.h"
#include "lib/InterAdMC.h"
#include "lib/VideoRewardsPlus.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"
#include "runtime/Sprite.h"
#include "server/ServerHarness.h"
#include "support/TempDir.h"
#include "system/ads/Ad.h"
#include "system/ads/AdManager.h"
#include "system/scene/AntenSprite.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// The program's game with its own advertising, against the application server on a loopback
// port: the start-up, the interstitials of the scene controller and the suspend handling around
// the simulated video networks.
class GameAdverts : public ::testing::Test {
protected:
    void start(const std::string& profile = "desktop") {
        // The old game goes before the old device because it works on that device's services. dir_
        // is kept, so whatever the earlier game stored is found again.
        game_.reset();
        device_.reset();
        device_ = std::make_unique<platform::HeadlessPlatform>(
            platform::HeadlessOptions{.device = profile, .dataDir = dir_ / "data"});
        game_ = app::createGame(device_->services(), "127.0.0.1:" + std::to_string(server_.server().port()));
    }
    // Started on a phone that registers no push (its first resume would skip the adverts), the
    // title up, the gate open and an interstitial video ready.
    void startReady() {
        start("android");
        ASSERT_TRUE(runUntil([&] { return started() == TitleScene::CLASS_NAME; }));
        ASSERT_TRUE(runUntil([&] { return root().sinsaCheck(); })) << "the interstitial's page opens the gate";
        // The limit of 24 * 10 ticks is ten seconds of game time.
        ASSERT_TRUE(runUntil([&] { return videos().isAdAvailable_Inter(); }, 24 * 10));
    }
    // Same order as in start: the game first, then the device it runs on.
    void TearDown() override {
        game_.reset();
        device_.reset();
    }

    // This cast and the two below it are unchecked. They hold because app::createGame builds a
    // RunningGame whose root carries the real AdManager and VideoRewardsPlus; another kind of game
    // in game_ would make them undefined behaviour.
    Main& root() { return static_cast<app::RunningGame&>(*game_).root(); }
    AdManager& ads() { return static_cast<AdManager&>(*root().adManager); }
    VideoRewardsPlus& videos() { return static_cast<VideoRewardsPlus&>(*root().videoRewards); }
    SceneController& controller() { return *root().sceneController; }
    platform::HeadlessPlatform& device() { return *device_; }
    std::string started() { return controller().getStartClass().name(); }
    bool runUntil(const std::function<bool()>& done, int limit = 480) {
        // The condition is tested before each tick, so one that already holds costs no tick. It is
        // evaluated once more for the result, so it must not change anything.
        for (int i = 0; i < limit && !done(); ++i) device_->tick();
        return done();
    }
    // A change to the game screen; true once it has started.
    bool toGame() {
        controller().toScene(SceneKind::named(GameScene::SCENE_NAME));
        return runUntil([&] { return !controller().changing(); }, 60);
    }
    void tapOn(const rt::DisplayObject& object) {
        // The bounds are taken relative to the object's own root, which gives the coordinates the
        // device's tap expects.
        rt::Rectangle r = object.getBounds(object.root());
        device_->tap(r.x + r.width / 2, r.y + r.height / 2);
    }

    // The server outlives the device, so that stopping it never waits on an open connection.
    server_test::RunningServer server_;
    TempDir dir_{"game-adverts"};
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<platform::GameHooks> game_;
};

TEST_F(GameAdverts, TheStartUpSetsUpTheAdManagerItsBannersAndTheVideoMediation) {
    start();
    AdManager& manager = ads();
    // The game is given a bare host and port; the manager puts the scheme in front.
    EXPECT_EQ(manager.domain, "http://127.0.0.1:" + std::to_string(server_.server().port()));
    EXPECT_EQ(manager.useJishaZengamenFlg, 1);
    EXPECT_DOUBLE_EQ(manager.jishaZengamenHaikei_alpha, 0.6);
    EXPECT_EQ(manager.useJishaWallFlg, 1);
    EXPECT_TRUE(manager.wallhaikei && manager.wallcolse_btn && manager.walltitle) << "the wall's pictures";
    ASSERT_TRUE(manager.interAdMC);
    EXPECT_EQ(manager.useInterMovieFlg, 1);
    EXPECT_EQ(manager.kirikaeCntMax, 5);
    EXPECT_EQ(manager.dispSec, 120);
    EXPECT_EQ(manager.houchiFPSCntMax, 60 * 24);
    // The three occasions for an advert stay off until the title has been reached for the first
    // time, which the end of this test checks.
    EXPECT_FALSE(manager.sceneChangeOn || manager.houchiOn || manager.chudanFukkiOn) << "a fresh install";
    ASSERT_EQ(manager.adArr.size(), 2u);
    EXPECT_EQ(root().ad_fotter, manager.adArr[0].get());
    EXPECT_NE(root().ad_fotter->adUrl.find("/ad/kabemi/kabemi_fotter.php?app_id=142"), std::string::npos);
    EXPECT_EQ(root().ad_rectan_540, manager.adArr[1].get());
    EXPECT_EQ(root().ad_rectan_540->url_width, 540);
    EXPECT_EQ(root().ad_rectan_540->url_height, 450);
    EXPECT_EQ(root().videoRewards, VideoRewardsPlus::getInstance());
    EXPECT_FALSE(videos().isCreated()) << "the networks come with the settings";
    EXPECT_FALSE(root().sinsaCheck());
    EXPECT_EQ(manager.ad_id, "") << "read when the first scene is made";
    // From here the start-up is followed in its order: the gate opens, the settings create the
    // video networks, and the title starts and switches the occasions on.
    ASSERT_TRUE(runUntil([&] { return root().sinsaCheck(); }));
    EXPECT_TRUE(manager.interAdMC->is_ad_conmplete()) << "the interstitial's page requested at start-up";
    ASSERT_TRUE(runUntil([&] { return videos().isCreated(); }));
    ASSERT_TRUE(runUntil([&] { return started() == TitleScene::CLASS_NAME; }));
    EXPECT_TRUE(manager.sceneChangeOn && manager.houchiOn && manager.chudanFukkiOn) << "the title has started";
    EXPECT_EQ(manager.ad_id, root().myTW->get_ad_id());
    EXPECT_NE(manager.ad_id, "");
}

TEST_F(GameAdverts, AStartAfterTheFirstTitleSwitchesTheOccasionsOnAtOnce) {
    start();
    ASSERT_TRUE(runUntil([&] { return started() == TitleScene::CLASS_NAME; }));
    // The next start destroys this game and reads the data folder again, so what the first title
    // recorded is written out before that.
    root().so->flush();
    start();
    EXPECT_TRUE(ads().sceneChangeOn && ads().houchiOn && ads().chudanFukkiOn);
    // No tick has run since the second start, so the switches checked above come from the stored
    // data and not from a title shown again.
    EXPECT_TRUE(controller().changing()) << "before the first scene is shown";
}

TEST_F(GameAdverts, TheFifthCountedChangeHoldsTheTransitionUnderTheWebInterstitial) {
    startReady();
    ASSERT_TRUE(toGame());
    EXPECT_EQ(ads().kirikaeCntNow, 1);
    // Set to one below kirikaeCntMax, so the next change counts as the fifth: 4 + 1 = 5. That
    // saves running three more changes.
    ads().kirikaeCntNow = 4;
    controller().toScene(SceneKind::named(GameScene::SCENE_NAME));
    // Not finishing within 60 ticks is the expected result here: the transition is held at its
    // closed frame.
    EXPECT_FALSE(runUntil([&] { return !controller().changing(); }, 60));
    ASSERT_TRUE(ads()._is_disp_interAdMC());
    EXPECT_FALSE(videos().isVideoPlaying()) << "the count shows the web interstitial";
    EXPECT_EQ(controller().loading()->currentFrame(), SceneController::LOADING_HOLD_FRAME);
    EXPECT_EQ(ads().kirikaeCntNow, 0);
    tapOn(*ads().interAdMC->close_btn_dd);
    // The panel must be gone with the tap itself, before another tick; the change then finishes by
    // ticking.
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    EXPECT_TRUE(runUntil([&] { return !controller().changing(); }, 60));
    EXPECT_EQ(started(), GameScene::SCENE_NAME);
}

TEST_F(GameAdverts, ARequestedVideoPlaysAtTheNextChangeWithTheGameSuspended) {
    startReady();
    ASSERT_TRUE(toGame());
    // This only records the request. The video starts during the change asked for next, and
    // showInterMovie_FLG is false again at the end.
    controller().showInterAD();
    controller().toScene(SceneKind::named(GameScene::SCENE_NAME));
    ASSERT_TRUE(runUntil([&] { return videos().isVideoPlaying(); }, 60));
    EXPECT_EQ(root().chudanFlg, 1);
    EXPECT_EQ(ads().auto_active_ng, 1);
    // The change to the game screen had brought the count to 1; the video sets it back to 0, just
    // as the web interstitial does.
    EXPECT_EQ(ads().kirikaeCntNow, 0);
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    EXPECT_TRUE(controller().changing()) << "held while the video plays";
    ASSERT_TRUE(runUntil([&] { return !videos().isVideoPlaying(); }, 24 * 10));
    EXPECT_EQ(root().chudanFlg, 0);
    // The end of the video resumes the game, which is otherwise an occasion for an interstitial;
    // the flag has to be back at 0 afterwards so that later resumes are not affected.
    EXPECT_EQ(ads().fukki_no_ad, 0);
    EXPECT_FALSE(ads()._is_disp_interAdMC()) << "no resume interstitial after a video";
    EXPECT_TRUE(runUntil([&] { return !controller().changing(); }, 60));
    EXPECT_EQ(started(), GameScene::SCENE_NAME);
    EXPECT_FALSE(controller().showInterMovie_FLG);
}

TEST_F(GameAdverts, AnImmediateInterstitialFadesPlaysTheVideoAndFadesBack) {
    startReady();
    ASSERT_TRUE(controller().showInterAD_NOW("000000"));
    // The pointer is taken before the video so that the same sprite can be checked after it has
    // left the stage.
    const auto curtain = controller().anten().sprite();
    ASSERT_TRUE(curtain);
    // The fade to full opacity comes first and takes a few ticks, hence a limit of 10 and not an
    // immediate check.
    ASSERT_TRUE(runUntil([&] { return videos().isVideoPlaying(); }, 10));
    EXPECT_EQ(curtain->alpha(), 1);
    EXPECT_EQ(root().chudanFlg, 1);
    ASSERT_TRUE(runUntil([&] { return !videos().isVideoPlaying(); }, 24 * 10));
    EXPECT_EQ(root().chudanFlg, 0);
    EXPECT_TRUE(runUntil([&] { return curtain->parent() == nullptr; }, 10)) << "faded back out";
    EXPECT_EQ(started(), TitleScene::CLASS_NAME);
}

TEST_F(GameAdverts, TheDeviceCannotResumeTheGameDuringAVideoNorALongOneSendItToTheTitle) {
    startReady();
    ASSERT_TRUE(toGame());
    ASSERT_TRUE(controller().showInterAD_NOW("000000"));
    ASSERT_TRUE(runUntil([&] { return videos().isVideoPlaying(); }, 10));
    device().suspend();
    // The clock is moved in milliseconds, so this is 1000 seconds away from the game.
    device().advance(1000'000);
    device().resume();
    EXPECT_EQ(root().chudanFlg, 1) << "the video's end resumes the game";
    ASSERT_TRUE(runUntil([&] { return !videos().isVideoPlaying(); }, 24 * 10));
    EXPECT_EQ(root().chudanFlg, 0);
    // One second of ticks gives a start over the time to show, if one had been set off by the long
    // absence.
    device().ticks(24);
    EXPECT_EQ(started(), GameScene::SCENE_NAME) << "no start over after a video";
    EXPECT_FALSE(ads()._is_disp_interAdMC());
}

// The driver script of the adverts, on the program's start-up. Until the select screen leads
// there, the game screen is asked for in place of the title.
TEST_F(GameAdverts, TheSelectScreenShowsTheFooterBannerOnceTheGateIsOpen) {
    startReady();
    ASSERT_FALSE(root().ad_fotter->is_start()) << "the title shows no footer";
    controller().toScene(SceneKind::named(SelectScene::CLASS_NAME));
    // Both conditions are needed: the scene must have started and the transition over it must have
    // ended.
    ASSERT_TRUE(runUntil([&] { return started() == SelectScene::CLASS_NAME && !controller().changing(); }));
    EXPECT_TRUE(runUntil([&] { return root().ad_fotter->is_start(); })) << "the footer's page loads and shows";
}

TEST_F(GameAdverts, TheAdvertsScriptPassesOnTheGameScreen) {
    start();
    // Asked for before the first tick, while the start-up's own change to the title is still
    // waiting, so the game screen takes its place.
    controller().toScene(SceneKind::named(GameScene::SCENE_NAME));
    std::ifstream script(std::string(KABEMI_E2E_SCRIPTS) + "/adverts.txt");
    // Checked first, so that a script that cannot be opened is reported as that and not as a
    // failed run.
    ASSERT_TRUE(script);
    std::ostringstream errors;
    auto& game = static_cast<app::RunningGame&>(*game_);
    EXPECT_EQ(platform::ScriptDriver(device(), &game).run(script, "adverts.txt", errors), 0) << errors.str();
}

TEST_F(GameAdverts, AnOrdinaryResumeShowsTheInterstitial) {
    startReady();
    ASSERT_TRUE(toGame());
    device().suspend();
    // Suspending and resuming act at once: the flag is read straight after each call, and the
    // interstitial is up without a further tick.
    EXPECT_EQ(root().chudanFlg, 1);
    device().tick();
    device().resume();
    EXPECT_EQ(root().chudanFlg, 0);
    EXPECT_TRUE(ads()._is_disp_interAdMC());
}

}  // namespace
