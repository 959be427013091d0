/*
 * Drives the interstitial through the ads manager on a simulated platform and checks what is
 * visible, where the web views sit and which counters move. The fixture puts a scene on the root,
 * lets the manager create its interstitial and keeps a raw pointer to the object the manager
 * holds. Tests that show it first wait for sinsaCheck(), since a start is refused before that gate
 * opens, and then start, tap or let ticks pass. Web views are not removed while hidden: they are
 * parked far above the screen, so the tests read the viewport's y.
 */
#include "AdsFixture.h"

#include "lib/InterAdMC.h"
#include "platform/web/WebView.h"
#include "runtime/Sprite.h"
#include "runtime/library/Library.h"
#include "system/ads/Ad.h"

namespace {

// The interstitial as the root sets it up, over a full-screen stand-in for a scene.
class InterstitialTest : public AdsTest {
protected:
    InterstitialTest() {
        // The shared library outlives a single test, so the symbols are loaded only if no earlier
        // test in the process has done it.
        if (!rt::Library::shared().has("InterAdMC")) rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR);
        scene_ = std::make_shared<rt::Sprite>();
        scene_->graphics().beginFill(0x336699);
        scene_->graphics().drawRect(0, 0, 640, 1120);
        root_.root()->addChild(scene_);
        ads_->useInterAdMC();
        inter_ = ads_->interAdMC.get();
    }

    // ASSERT_TRUE leaves only this helper: after a timeout the test counts as failed, but its body
    // goes on.
    void openGate() {
        ASSERT_TRUE(runUntil([&] { return ads_->sinsaCheck(); }));
    }

    std::shared_ptr<rt::Sprite> scene_;
    InterAdMC* inter_ = nullptr;
};

TEST_F(InterstitialTest, PageRequestedAtStartUpOpensTheGate) {
    EXPECT_FALSE(ads_->_start_interAdMC());
    EXPECT_FALSE(inter_->visible());
    openGate();
    EXPECT_TRUE(inter_->is_ad_conmplete());
    // Loaded but not started: the page waits off the screen.
    EXPECT_LT(inter_->ad->view()->viewPort().y, -900);
}

TEST_F(InterstitialTest, ShowingCoversTheBannersAndClosingBringsThemBack) {
    Ad* footer = ads_->addFotter();
    footer->_start();
    openGate();
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    // A count other than 0 and a clock moved on by 50 seconds make the reset of the count and the
    // new lastCMTime visible below.
    ads_->kirikaeCntNow = 4;
    platform_.advance(50'000);
    ASSERT_TRUE(ads_->_start_interAdMC());
    EXPECT_TRUE(ads_->_is_disp_interAdMC());
    EXPECT_TRUE(inter_->visible());
    EXPECT_EQ(inter_->currentFrame(), 1);
    EXPECT_EQ(ads_->kirikaeCntNow, 0);
    EXPECT_EQ(ads_->lastCMTime, platform_.services().clock.unixSeconds());
    ASSERT_TRUE(runUntil([&] { return inter_->ad->is_start(); }));
    EXPECT_EQ(inter_->ad->view()->viewPort(), (rt::Rectangle{20, 290, 600, 500}));
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
    // A banner started while the interstitial is shown is suspended at once.
    footer->_start();
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
    EXPECT_EQ(root_.root()->getChildAt(root_.root()->numChildren() - 1).get(), inter_);
    // The ad's rectangle ends at y 290 + 500 = 790, so a tap at 920 reaches the panel and not the
    // page.
    platform_.tap(320, 920);
    EXPECT_FALSE(ads_->_is_disp_interAdMC());
    EXPECT_FALSE(inter_->visible());
    EXPECT_EQ(footer->view()->viewPort().y, 1020);
    EXPECT_LT(inter_->ad->view()->viewPort().y, -900);
}

TEST_F(InterstitialTest, StartingWhileShownKeepsTheBannerAsItIs) {
    openGate();
    ASSERT_TRUE(ads_->_start_interAdMC());
    const std::string page = inter_->ad->adUrl_ram;
    // Even 70 seconds later a second start succeeds without changing adUrl_ram; the idle start
    // then only moves the panel to frame 2.
    platform_.advance(70'000);
    EXPECT_TRUE(ads_->_start_interAdMC());
    EXPECT_EQ(inter_->ad->adUrl_ram, page);
    EXPECT_TRUE(inter_->_start_houchi());
    EXPECT_EQ(inter_->currentFrame(), 2);
    EXPECT_EQ(inter_->houtiDisp, 1);
    EXPECT_EQ(inter_->ad->adUrl_ram, page);
}

TEST_F(InterstitialTest, IdlePanelComesAfterSixtySecondsWithoutATouch) {
    inter_->setHouchiDispSec(60);
    EXPECT_EQ(ads_->houchiFPSCntMax, 60 * 24);
    openGate();
    const int frames = ads_->houchiFPSCntMax;
    // The limit is 60 * 24 = 1440 ticks. Two runs of 1438 make 2876, so without the restart by the
    // touch the panel would appear during the second run.
    platform_.ticks(frames - 2);
    // A touch just before the end starts the count again.
    platform_.tap(320, 560);
    platform_.ticks(frames - 2);
    EXPECT_FALSE(ads_->_is_disp_interAdMC());
    platform_.ticks(2);
    ASSERT_TRUE(ads_->_is_disp_interAdMC());
    EXPECT_EQ(inter_->houtiDisp, 1);
    EXPECT_EQ(inter_->currentFrame(), 2);
    EXPECT_EQ(ads_->houchiFPSCntNow, 0);
}

TEST_F(InterstitialTest, IdleWatchWaitsWhileSuspendedOrSwitchedOff) {
    inter_->setHouchiDispSec(10);
    openGate();
    suspend();
    // 480 ticks are twice the limit of 10 * 24 = 240, so a watch that kept counting would have
    // shown the panel.
    platform_.ticks(24 * 20);
    EXPECT_FALSE(ads_->_is_disp_interAdMC());
    resume();
    inter_->setHouchiOn(false);
    platform_.ticks(24 * 20);
    EXPECT_FALSE(ads_->_is_disp_interAdMC());
    EXPECT_EQ(ads_->houchiFPSCntNow, 0);
    inter_->setHouchiOn(true);
    // The count stood at 0 while switched off, so the full 240 ticks are needed again, with two to
    // spare.
    platform_.ticks(24 * 10 + 2);
    EXPECT_TRUE(ads_->_is_disp_interAdMC());
}

TEST_F(InterstitialTest, SettersWriteTheManagersCounters) {
    // The limit is worked out from fps when the setter runs, 60 * 30 = 1800, so the rate has to be
    // set first.
    root_.fps = 30;
    inter_->setHouchiDispSec(60);
    EXPECT_EQ(ads_->houchiFPSCntMax, 1800);
    inter_->setSceneChangeDispCnt(5);
    inter_->setSceneChangeDispSec(120);
    EXPECT_EQ(ads_->kirikaeCntMax, 5);
    EXPECT_EQ(ads_->dispSec, 120);
    inter_->interAdCntAdd();
    inter_->interAdCntAdd();
    EXPECT_EQ(ads_->kirikaeCntNow, 2);
    inter_->setSceneChangeOn(false);
    EXPECT_EQ(ads_->kirikaeCntNow, 0);
    EXPECT_FALSE(inter_->getSceneChangeOn());
    inter_->setChudanFukkiOn(false);
    EXPECT_FALSE(inter_->getChudanFukkiOn());
}

TEST_F(InterstitialTest, StopAtASceneChangeLeavesTheBannersSuspended) {
    Ad* footer = ads_->addFotter();
    footer->_start();
    openGate();
    ASSERT_TRUE(runUntil([&] { return footer->is_start(); }));
    ASSERT_TRUE(ads_->_start_interAdMC());
    // Unlike the closing tap, which returns the footer to y 1020, this call hides the interstitial
    // and leaves the footer parked.
    ads_->_stop_interAdMC();
    EXPECT_FALSE(ads_->_is_disp_interAdMC());
    EXPECT_EQ(footer->view()->viewPort().y, -2000);
}

}  // namespace
