/*
 * Runs the title screen on the headless game and checks what a player can reach from it: the
 * option page, the links, the start tap and the adverts around them. Tests tap or press a key,
 * tick so the scene's loop acts on it, then read the scene, the stored settings or the calls
 * recorded by the fake ad manager. Changing page takes a fade, which is why 24 ticks follow a page
 * change before the new page is used. Tests of stored state either write it between start() and
 * the title's appearance, or suspend the device and start again on the same data folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TitleFixture.h"
#include "TitleScene.h"
#include "lib/SoundMaster.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "system/input/MyClickManager.h"
#include "system/scene/SceneController.h"
#include "system/sound/MySound.h"
#include "system/store/MySqlLite.h"

namespace {

TitleScene& titleOf(Main& root) { return *rt::as<TitleScene>(root.sceneController->getStartScene()); }

// Keeps the three "on" calls in the order they were made and drops the rest, such as "off" calls
// and the house ad, so the lists can be compared exactly.
std::vector<std::string> occasionCalls(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        if (c == "scene change on" || c == "idle on" || c == "resume on") out.push_back(c);
    }
    return out;
}

}  // namespace

TEST_F(TitleTest, TheFirstStartSwitchesTheInterstitialOccasionsOnAndLaterStartsLeaveThatToStartUp) {
    startAtTitle();
    EXPECT_EQ(root().so->data.get("op").toInt(), 1);
    EXPECT_EQ(occasionCalls(ads->calls), (std::vector<std::string>{"scene change on", "idle on", "resume on"}));

    // op is written without a flush; the suspend flushes it, and the next start finds it set.
    device().suspend();
    // This start brings a new fake with an empty call list, so whatever is found below was made by
    // the second run.
    startAtTitle();
    EXPECT_EQ(root().so->data.get("op").toInt(), 1);
    EXPECT_TRUE(occasionCalls(ads->calls).empty());
}

TEST_F(TitleTest, TheHouseAdOpensOnlyWhileItHasNotShownInThisRun) {
    start();
    // start() has only begun the change to the title, so the counter can still be set before the
    // scene looks at it. The second start() gets a new fake without this value, and the house ad
    // opens.
    ads->zengamen = 1;
    ASSERT_TRUE(runUntilStarted("TitleScene"));
    EXPECT_EQ(ads->count("house ad"), 0);

    start();
    ASSERT_TRUE(runUntilStarted("TitleScene"));
    EXPECT_EQ(ads->count("house ad"), 1);
}

// --- the option page ---

struct MuteCase {
    const char* name;
    const char* button;
    // The stored setting's name in root().so->data; 1 means muted and 0 means audible.
    const char* key;
    const char* sound;  // the sound whose channel the setting silences
    bool music;
};

class TitleMuteTest : public TitleTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(TitleMuteTest, TheSwitchStoresTheSettingShowsItAndAppliesItAtOnce) {
    const MuteCase& c = GetParam();
    startAtTitle();
    tapOn(*part("gamenNormal/optBtn"));
    tick(24);
    ASSERT_EQ(titleOf(root()).shownPage(), TitleScene::PAGE_OPTION);
    auto onoff = rt::as<rt::MovieClip>(part(std::string("gamenOption/") + c.button + "/onoff"));
    ASSERT_TRUE(onoff);
    // Frame 1 of the switch shows sound on, frame 2 shows it muted.
    EXPECT_EQ(onoff->currentFrame(), 1);

    SoundMaster& sound = *root().soundMaster;
    // The sound is looked up again on each call. Without a sound or a channel the result is -1,
    // which fails both the check for 0 and the check for more than 0, so a sound that is not
    // playing cannot pass as muted.
    auto volume = [&] {
        MySound* s = c.music ? sound.sm.bgm(c.sound) : sound.sm.se(c.sound);
        return s && s->soundChannel ? s->soundChannel->volume() : -1;
    };
    tapOn(*part(std::string("gamenOption/") + c.button));
    tick();
    EXPECT_EQ(root().so->data.get(c.key).toInt(), 1);
    EXPECT_EQ(onoff->currentFrame(), 2);
    EXPECT_DOUBLE_EQ(volume(), 0);

    tapOn(*part(std::string("gamenOption/") + c.button));
    tick();
    EXPECT_EQ(root().so->data.get(c.key).toInt(), 0);
    EXPECT_EQ(onoff->currentFrame(), 1);
    EXPECT_GT(volume(), 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, TitleMuteTest,
                         ::testing::Values(MuteCase{"music", "bgmBtn", "bgmNg", "bgn_1", true},
                                           MuteCase{"effects", "seBtn", "seNg", "enter_se", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, MusicSwitchedOffStaysSilentAfterTheSettingIsFlushedAndTheGameStartsAgain) {
    startAtTitle();
    tapOn(*part("gamenNormal/optBtn"));
    tick(24);
    tapOn(*part("gamenOption/bgmBtn"));
    tick();
    // The suspend writes the setting to the data folder, which outlives the device and root that
    // the next start throws away.
    device().suspend();
    startAtTitle();
    MySound* track = root().soundMaster->sm.bgm("bgn_1");
    // The track must have a channel even though it is muted; silence has to come from volume 0,
    // not from music that never started.
    ASSERT_TRUE(track && track->soundChannel);
    EXPECT_DOUBLE_EQ(track->soundChannel->volume(), 0);
    EXPECT_EQ(rt::as<rt::MovieClip>(part("gamenOption/bgmBtn/onoff"))->currentFrame(), 2);
}

TEST_F(TitleTest, AStoredMuteSettingIsShownWhenTheTitleIsBuilt) {
    start();
    // Written after the root exists but before the title is built, so the switches must take their
    // first frame from the stored value. Music is left unset and has to show frame 1.
    root().so->data["seNg"] = 1;
    ASSERT_TRUE(runUntilStarted("TitleScene"));
    EXPECT_EQ(rt::as<rt::MovieClip>(part("gamenOption/seBtn/onoff"))->currentFrame(), 2);
    EXPECT_EQ(rt::as<rt::MovieClip>(part("gamenOption/bgmBtn/onoff"))->currentFrame(), 1);
}

struct LinkCase {
    const char* name;
    const char* link;
    const char* address;
};

class TitleLinkTest : public TitleTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(TitleLinkTest, TheLinkOpensItsAddressInTheSystemBrowserOnce) {
    startAtTitle();
    tapOn(*part("gamenNormal/optBtn"));
    tick(24);
    tapOn(*part(std::string("gamenOption/") + GetParam().link));
    EXPECT_TRUE(device().browser().opened().empty()) << "presses act on the next frame";
    // One tick is enough for the press to act; the second would add another entry if the request
    // were not cleared.
    tick(2);
    EXPECT_EQ(device().browser().opened(), std::vector<std::string>{GetParam().address});
}

INSTANTIATE_TEST_SUITE_P(
    Links, TitleLinkTest,
    ::testing::Values(LinkCase{"review", "toReview", "http://127.0.0.1:8765/api_v1/review.php?app_id=142"},
                      LinkCase{"line_friend", "toLineFriend", "http://127.0.0.1:8765/vx-friend?142-banner"},
                      LinkCase{"privacy", "privacy", "http://127.0.0.1:8765/app_p/privacy.html"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, ThePagesChangeBehindAFadeAndASecondPressDuringItIsIgnored) {
    startAtTitle();
    TitleScene& title = titleOf(root());
    tapOn(*part("gamenNormal/optBtn"));
    // Two ticks put the scene inside the fade, with the old page still shown.
    tick(2);
    EXPECT_EQ(title.statChangeFlg(), TitleScene::STAT_FADING);
    EXPECT_EQ(title.shownPage(), TitleScene::PAGE_NORMAL) << "the page switches only under full black";
    // The back button lies parked with its page; the key goes back only from the option page.
    device().key("Escape");
    // Neither this tap nor the Escape before it may take effect later: after 24 ticks the option
    // page must be up and the state idle.
    tapOn(*part("gamenNormal/optBtn"));
    tick(24);
    EXPECT_EQ(title.shownPage(), TitleScene::PAGE_OPTION);
    EXPECT_EQ(title.statChangeFlg(), TitleScene::STAT_IDLE);
    // Both pages stay in the scene and are swapped by position: the hidden one lies at PARK, the
    // shown one at 0.
    EXPECT_EQ(part("gamenNormal")->x(), TitleScene::PARK);
    EXPECT_EQ(part("gamenOption")->x(), 0);

    device().key("Escape");
    tick(24);
    EXPECT_EQ(title.shownPage(), TitleScene::PAGE_NORMAL);
}

TEST_F(TitleTest, TheStartLabelBlinksBetweenFullAndFortyPerCent) {
    startAtTitle();
    auto label = part("gamenNormal/toStart");
    // Starting from the opposite ends makes the first sample replace both values. The 48 ticks
    // have to be long enough to meet both ends of the blink.
    double lowest = 1, highest = 0;
    for (int n = 0; n < 48; ++n) {
        tick();
        lowest = std::min(lowest, label->alpha());
        highest = std::max(highest, label->alpha());
    }
    EXPECT_NEAR(lowest, 0.4, 0.051);
    EXPECT_NEAR(highest, 1, 0.051);
}

TEST_F(TitleTest, NothingMovesWhileAnAdvertCoversTheTitle) {
    startAtTitle();
    auto label = part("gamenNormal/toStart");
    ads->interShown = true;
    // The alpha is compared for exact equality below, since a halted loop does not touch it at
    // all.
    double still = label->alpha();
    tapOn(*part("gamenNormal/dummyStart"));
    tick(6);
    EXPECT_EQ(label->alpha(), still);
    EXPECT_FALSE(root().sceneController->changing());

    ads->interShown = false;
    // The press was kept while the advert covered the title, so a single frame after closing is
    // enough to begin the change.
    tick();
    EXPECT_TRUE(root().sceneController->changing()) << "the tap waits for the advert to close";
}

struct HeaderCase {
    const char* profile;
    int correction;
};

class TitleHeaderTest : public TitleTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(TitleHeaderTest, TheTopControlsMoveUpByTheHeaderCorrection) {
    // startAtTitle takes no profile, so the two steps are done here by hand.
    start(true, GetParam().profile);
    ASSERT_TRUE(runUntilStarted("TitleScene"));
    // The top controls sit at 24 minus the correction: 24 on desktop, 15 on android and -56 on
    // ios.
    EXPECT_EQ(part("gamenNormal/jishaBtn")->y(), 24 - GetParam().correction);
    EXPECT_EQ(part("gamenNormal/optBtn")->y(), 24 - GetParam().correction);
    EXPECT_EQ(part("gamenOption/privacy")->y(), 24 - GetParam().correction);
    EXPECT_EQ(part("gamenNormal/dummyStart")->y(), 935) << "the start area is not top-anchored";
}

// The profile doubles as the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, TitleHeaderTest,
                         ::testing::Values(HeaderCase{"desktop", 0}, HeaderCase{"android", 9}, HeaderCase{"ios", 80}),
                         [](const auto& info) { return std::string(info.param.profile); });

// --- starting ---

TEST_F(TitleTest, TheStartTapChangesToTheSelectScreenWithoutCountingTowardsAnInterstitial) {
    startAtTitle();
    // Taken after the title is up, so that only the change caused by the tap could alter the
    // count.
    int countedBefore = ads->kirikaeNow;
    tapOn(*part("gamenNormal/dummyStart"));
    tick();
    EXPECT_TRUE(root().sceneController->changing());
    EXPECT_EQ(ads->kirikaeNow, countedBefore);
    EXPECT_TRUE(runUntilStarted("SelectScene"));
}

TEST_F(TitleTest, TheStartKeyActsAsTheStartTapOnlyOnTheNormalPage) {
    startAtTitle();
    tapOn(*part("gamenNormal/optBtn"));
    tick(24);
    // The key is pressed with the option page up and must not start the game. After Escape has led
    // back, Space does, which also covers the second start key.
    device().key("Enter");
    tick();
    EXPECT_FALSE(root().sceneController->changing());

    device().key("Escape");
    tick(24);
    device().key("Space");
    tick();
    EXPECT_TRUE(root().sceneController->changing());
}

TEST_F(TitleTest, WithoutASelectScreenTheStartTapLeavesTheTitleRunning) {
    // With false the select scene is not registered, so the tap has no screen to go to. The 48
    // ticks leave time for a change to show itself if one had begun.
    startAtTitle(false);
    tapOn(*part("gamenNormal/dummyStart"));
    tick(48);
    EXPECT_FALSE(root().sceneController->changing());
    EXPECT_EQ(runningScene(), "TitleScene");
}

TEST_F(TitleTest, LeavingDropsThePressesStopsTheBannersAndTheLoop) {
    startAtTitle();
    // Both parts are fetched before leaving because part() searches from the current start scene.
    // The shared pointers keep them usable after the tap.
    auto label = part("gamenNormal/toStart");
    auto optBtn = part("gamenNormal/optBtn");
    tapOn(*part("gamenNormal/dummyStart"));
    tick();
    EXPECT_EQ(ads->count("banners stopped"), 1);
    // The label blinks while the loop runs, so an alpha that stays the same over three ticks shows
    // that the loop has stopped.
    double frozen = label->alpha();
    tick(3);
    EXPECT_EQ(label->alpha(), frozen);
    // The options button no longer counts as pressable, although the object itself still exists.
    EXPECT_FALSE(root().myClickManager->hitCheck(optBtn.get()));
}
