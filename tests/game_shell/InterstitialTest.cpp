#include "ShellTestSupport.h"
#include "runtime/Sprite.h"
#include "system/scene/AntenSprite.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// A controller that sees an ad manager and a video mediation; the title scene runs.
class Interstitial : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useAdverts();
        ASSERT_GT(ticksUntilStarted(), 0);
        // The start-up's own calls are dropped, so the counts in the tests begin at zero.
        ads->calls.clear();
    }
    // A change to `kind` run until its scene starts; false when it is still held after `limit`.
    bool change(const SceneKind& kind, bool interAD = true, int limit = 60) {
        // A web interstitial is ruled out for this change when interAD is false.
        controller().toScene(kind, interAD);
        return ticksUntilStarted(limit) > 0;
    }
};

TEST_F(Interstitial, TheFirstChangeIsNotCounted) {
    // SetUp has already run a title, so the adverts are set up again to get a controller that has
    // made no scene yet.
    useAdverts();
    EXPECT_EQ(ads->kirikaeNow, 0);
    controller().toScene(gameKind());
    EXPECT_EQ(ads->kirikaeNow, 0) << "no scene had been made yet";
    ASSERT_GT(ticksUntilStarted(), 0);
    controller().toScene(selectKind());
    EXPECT_EQ(ads->kirikaeNow, 1);
}

TEST_F(Interstitial, TheFifthCountedChangeHoldsTheTransitionUntilThePanelCloses) {
    ads->disp = 0;
    // Odd numbers go to the game and even ones to the select screen. These are counted changes 1
    // to 4; the ending below is the fifth.
    for (int n = 1; n <= 4; ++n) ASSERT_TRUE(change(n % 2 ? gameKind() : selectKind())) << n;
    EXPECT_EQ(ads->interShows, 0);
    EXPECT_FALSE(change(endingKind()));
    EXPECT_EQ(ads->interShows, 1);
    EXPECT_TRUE(ads->interShown);
    EXPECT_EQ(controller().loading()->currentFrame(), SceneController::LOADING_HOLD_FRAME);
    EXPECT_TRUE(root().root()->getChildByName("EndingScene")) << "built behind the closed transition";
    ads->closePanel();
    EXPECT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(startedName(), "EndingScene");
    EXPECT_EQ(ads->interShows, 1) << "the check runs once a change";
}

TEST_F(Interstitial, AChangeMoreThanTheIntervalAfterTheLastAdvertShowsOne) {
    // 121 seconds, just past the 120-second interval. Only one change is counted here, so the
    // count cannot be what brings the advert.
    device().advance(121'000);
    EXPECT_FALSE(change(gameKind()));
    EXPECT_EQ(ads->interShows, 1);
}

TEST_F(Interstitial, AChangeWithoutInterstitialsNeverShowsTheWebOneButARequestedVideoPlays) {
    // Both reasons for a web interstitial are present, the count and the elapsed time, so only the
    // false argument can hold it back.
    ads->kirikaeNow = 5;
    device().advance(121'000);
    EXPECT_TRUE(change(gameKind(), false));
    EXPECT_EQ(ads->interShows, 0);
    EXPECT_EQ(ads->kirikaeNow, 5) << "not counted either";
    controller().showInterAD();
    EXPECT_FALSE(change(selectKind(), false));
    EXPECT_EQ(videos.plays, 1);
    EXPECT_EQ(ads->count("start video"), 1);
    EXPECT_EQ(ads->kirikaeNow, 0);
    videos.finish();
    EXPECT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(ads->count("end"), 1);
}

TEST_F(Interstitial, ARequestedVideoPlaysOnceAndFallsBackToTheWebPanel) {
    controller().showInterAD();
    // With no video ready the request falls to the web panel, which holds the change in the same
    // way.
    videos.available = false;
    EXPECT_FALSE(change(gameKind()));
    EXPECT_EQ(videos.plays, 0);
    EXPECT_EQ(ads->interShows, 1);
    EXPECT_EQ(ads->count("start web"), 1);
    EXPECT_FALSE(controller().showInterMovie_FLG) << "the request is dropped either way";
    ads->closePanel();
    ASSERT_GT(ticksUntilStarted(), 0);
    // A video is ready again, so a request still pending would play it during the next change.
    videos.available = true;
    EXPECT_TRUE(change(selectKind()));
    EXPECT_EQ(videos.plays, 0);
}

TEST_F(Interstitial, WithTheOccasionOffEveryChangeMovesTheLastAdvertTime) {
    ads->sceneChangeOn = false;
    // If the time had not been moved, these 500 seconds would bring an advert as soon as the
    // occasion was switched on again.
    device().advance(500'000);
    EXPECT_TRUE(change(gameKind()));
    // The time is set during the change, which then runs on for less than a second; in whole
    // seconds it may be one behind the clock.
    EXPECT_GE(ads->lastCM, device().clock().unixSeconds() - 1) << "moved to the change";
    ads->sceneChangeOn = true;
    EXPECT_TRUE(change(selectKind())) << "no advert at once on the 120-second rule";
    EXPECT_EQ(ads->interShows, 0);
}

TEST_F(Interstitial, APlayingVideoHoldsTheChange) {
    // No advert was asked for here: a video that is already playing is reason enough to wait.
    videos.playing = true;
    EXPECT_FALSE(change(gameKind()));
    videos.playing = false;
    EXPECT_GT(ticksUntilStarted(), 0);
}

TEST_F(Interstitial, AClosedGateLetsTheChangeGoOn) {
    ads->sinsa = false;
    // 9 is well over the five that normally bring an advert, so it is the closed gate that
    // prevents it.
    ads->kirikaeNow = 9;
    EXPECT_TRUE(change(gameKind()));
    EXPECT_EQ(ads->interShows, 0);
}

TEST_F(Interstitial, AnImmediateInterstitialFadesToItsColourThenPlaysAndFadesBack) {
    EXPECT_TRUE(controller().showInterAD_NOW("102030"));
    // The ad manager is told at the request, while the video itself waits for the curtain.
    EXPECT_EQ(ads->count("start video"), 1);
    const auto& curtain = controller().anten().sprite();
    ASSERT_TRUE(curtain);
    EXPECT_EQ(curtain->parent(), root().root().get());
    EXPECT_EQ(controller().anten().antenColor(), "102030");
    // The curtain gains 0.2 in opacity a tick: 0.8 after four, 1 after the fifth, which is the
    // tick that starts the video. Fading back takes five more.
    tick(4);
    EXPECT_EQ(videos.plays, 0) << "not before full opacity";
    EXPECT_NEAR(curtain->alpha(), 0.8, 1e-9);
    tick();
    EXPECT_EQ(videos.plays, 1);
    EXPECT_EQ(curtain->alpha(), 1);
    videos.finish();
    EXPECT_EQ(ads->count("end"), 1);
    tick(5);
    EXPECT_EQ(curtain->parent(), nullptr);
}

TEST_F(Interstitial, AnImmediateInterstitialWithoutAVideoTriesTheWebPanel) {
    videos.available = false;
    EXPECT_TRUE(controller().showInterAD_NOW());
    EXPECT_EQ(ads->interShows, 1);
    ads->sinsa = false;
    // Cleared so that the panel from the first call does not count as shown. With the gate closed
    // as well nothing can appear, and the call reports false.
    ads->interShown = false;
    EXPECT_FALSE(controller().showInterAD_NOW());
}

TEST_F(Interstitial, WithoutAnAdManagerEveryChangeRunsPlain) {
    start();
    EXPECT_FALSE(controller().showInterAD_NOW());
    controller().showInterAD();
    ASSERT_GT(ticksUntilStarted(), 0);
    controller().toScene(gameKind());
    // 20 ticks is the length of a transition that nothing holds; the request made above must not
    // lengthen it.
    EXPECT_EQ(ticksUntilStarted(), 20);
}

TEST_F(Interstitial, ThePanelShownAtTheSwapLiesAboveTheTransition) {
    root().root()->addChild(ads->panel);
    ads->interShown = true;
    controller().toScene(gameKind());
    ads->interShown = true;  // the change closed it; it came back before the swap
    // Eight ticks take the transition past the swap of the scenes. The last child is drawn on top,
    // so the panel must have the highest index.
    tick(8);
    const auto& top = *root().root();
    EXPECT_EQ(top.getChildAt(top.numChildren() - 1), ads->panel);
}

struct PushCase {
    const char* profile;
    int registrations;
    int subscriptions;  // only the iOS profiles have remote notifications to subscribe to
};

class PushRegistration : public Interstitial, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushRegistration, HappensOncePerInstallationAndNeverOnAndroid) {
    // Replaces the set-up made by SetUp with one for the profile under test.
    useAdverts(GetParam().profile);
    // Called twice so that a second registration would show as a count of 2.
    controller().push_display();
    controller().push_display();
    EXPECT_EQ(device().notifications().subscriptions(), GetParam().subscriptions);
    // Read from the flushed data: the flag has to be on disk to hold for the installation and not
    // just for this run.
    EXPECT_EQ(root().so->flushedValue("pushFlg").toInt(), GetParam().registrations);
    EXPECT_EQ(ads->zengamen, GetParam().registrations);
    EXPECT_EQ(controller().pushCnt, GetParam().registrations);
}

// The desktop row registers without subscribing, which shows that the flag and the advert call do
// not depend on a subscription.
INSTANTIATE_TEST_SUITE_P(Profiles, PushRegistration,
                         ::testing::Values(PushCase{"ios", 1, 1}, PushCase{"desktop", 1, 0}, PushCase{"android", 0, 0}),
                         [](const auto& info) { return std::string(info.param.profile); });

}  // namespace
