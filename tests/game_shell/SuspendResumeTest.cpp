/*
 * Suspends and resumes a headless device around the title scene, a scene change, adverts and
 * music, and checks what the player comes back to. A suspend raises chudanFlg, sets the frame rate
 * to 0 and flushes a time stamp; a resume undoes the pause or, after 900 seconds, starts the title
 * over. On Android the app quits by itself while still suspended. The cases steer the length of an
 * absence with the virtual clock, and each fixture first waits for the title to start so that its
 * logs hold only what follows.
 */
#include "ShellTestSupport.h"
#include "lib/SoundMaster.h"
#include "system/sound/MySound.h"
#include "platform/FrameLoop.h"
#include "runtime/MovieClip.h"
#include "system/scene/MainShori.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// The title scene runs on a device of the given profile.
class SuspendResume : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        begin("desktop");
    }
    // May be called again after SetUp to move the test to another profile. The log is cleared only
    // once the title has started, because the tests compare it as a whole list.
    void begin(const std::string& profile) {
        start(profile);
        ASSERT_GT(ticksUntilStarted(), 0);
        sceneLog().clear();
    }
    platform::FrameLoop& loop() { return device().frameLoop(); }
    // Reads the flushed value, so a stamp that was set but not yet flushed does not pass.
    int lastAppData() { return root().so->flushedValue(MainShori::LAST_APP_DATA_KEY).toInt(); }
};

TEST_F(SuspendResume, SuspendStopsTheGameAndResumeRestoresIt) {
    device().suspend();
    EXPECT_EQ(root().chudanFlg, 1);
    EXPECT_EQ(loop().frameRate(), 0);
    // The clock has not moved since the suspend, so the stamp must match to the second.
    EXPECT_EQ(lastAppData(), device().clock().unixSeconds()) << "written and flushed";
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene _chudan"}));
    device().advance(30'000);
    device().resume();
    EXPECT_EQ(root().chudanFlg, 0);
    EXPECT_EQ(loop().frameRate(), 24);
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene _chudan", "TitleScene _active"}));
}

// Five seconds lie between the two suspends, so a second write would show as a stamp 5 higher. The
// repeated resume must likewise reach the scene only once.
TEST_F(SuspendResume, ASecondDeactivateChangesNothing) {
    device().suspend();
    int first = lastAppData();
    device().advance(5'000);
    device().suspend();
    EXPECT_EQ(lastAppData(), first);
    EXPECT_EQ(sceneLog().size(), 1u);
    device().resume();
    device().resume();
    EXPECT_EQ(std::count(sceneLog().begin(), sceneLog().end(), "TitleScene _active"), 1);
}

// Both log entries are still expected: each hook was entered, and its failure kept neither the
// suspend nor the resume from finishing.
TEST_F(SuspendResume, AScenesFailingPauseAndContinueAreSwallowed) {
    LoggingScene::failing = true;
    device().suspend();
    device().resume();
    EXPECT_EQ(root().chudanFlg, 0);
    EXPECT_EQ(sceneLog(), (SceneLog{"TitleScene _chudan", "TitleScene _active"}));
}

struct AbsenceCase {
    // Used as the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* profile;
    // Counts the whole absence, including the one second that the suspended tick adds.
    int secondsAway;
    // What the player finds: "same" scene, a new "title", or the app "quit" by itself.
    const char* outcome;
};

class LongAbsence : public SuspendResume, public ::testing::WithParamInterface<AbsenceCase> {};

TEST_P(LongAbsence, DecidesBetweenTheSameSceneTheTitleAndQuitting) {
    const AbsenceCase& c = GetParam();
    begin(c.profile);
    // Kept for comparison, because a title that starts over has the same name as the one that was
    // left.
    auto before = controller().getStartScene();
    device().suspend();
    // The tick that lets the Android watch check (on its timer and on the frame) takes the one
    // second a suspended frame lasts.
    device().advance(static_cast<std::uint64_t>(c.secondsAway - 1) * 1000);
    // For 900 the clock was moved by 899 seconds and this tick brings the last one; for 899 it is
    // 898 and one.
    tick();
    std::string outcome = "same";
    if (loop().quitRequested()) {
        // The app leaves with exit code 0, and there is nothing left to resume.
        EXPECT_EQ(*loop().quitRequested(), 0);
        outcome = "quit";
    } else {
        device().resume();
        ASSERT_GT(ticksUntilStarted(), 0);
        if (controller().getStartScene() != before) outcome = "title";
        EXPECT_EQ(startedName(), "TitleScene");
    }
    EXPECT_EQ(outcome, c.outcome);
}

// The cases sit on both sides of the limit: 899 seconds is still short, 900 is already long.
INSTANTIATE_TEST_SUITE_P(Profiles, LongAbsence,
                         ::testing::Values(AbsenceCase{"desktop899", "desktop", 899, "same"},
                                           AbsenceCase{"desktop900", "desktop", 900, "title"},
                                           AbsenceCase{"ios900", "ios", 900, "title"},
                                           AbsenceCase{"android899", "android", 899, "same"},
                                           AbsenceCase{"android900", "android", 900, "quit"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuspendResume, TheAndroidWatchEndsWithResume) {
    begin("android");
    device().suspend();
    device().advance(100'000);
    device().resume();
    // 2000 seconds pass after the resume, more than either Android limit, so a watch left running
    // would quit here.
    device().advance(2'000'000);
    tick(3);
    EXPECT_FALSE(loop().quitRequested());
}

TEST_F(SuspendResume, SuspendDuringAChangeFreezesItUntilResume) {
    controller().toScene(gameKind());
    tick(4);
    int frame = controller().loading()->currentFrame();
    device().suspend();
    // Each suspended tick lasts a second, so this is an absence of 30 seconds, short enough for
    // the change to go on afterwards instead of ending at the title.
    tick(30);
    EXPECT_EQ(controller().loading()->currentFrame(), frame);
    EXPECT_EQ(root().root()->getChildByName("GameScene"), nullptr);
    device().resume();
    ASSERT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(startedName(), "GameScene");
}

TEST_F(SuspendResume, ALongAbsenceDuringAChangeEndsAtTheTitle) {
    controller().toScene(gameKind());
    tick(9);  // the game scene is built, not started
    device().suspend();
    // 1000 seconds, past the limit of 900: the change is given up and the game scene already built
    // must leave the root.
    device().advance(1'000'000);
    device().resume();
    ASSERT_GT(ticksUntilStarted(), 0);
    EXPECT_EQ(startedName(), "TitleScene");
    EXPECT_EQ(root().root()->getChildByName("GameScene"), nullptr);
    EXPECT_FALSE(controller().changing());
}

TEST_F(SuspendResume, ClosingTheWindowFlushesTheSavesAndQuitsWithZero) {
    controller().toScene(gameKind());
    tick(3);
    // Set in memory only; nothing in the test flushes it, so the check below passes only if
    // closing the window does.
    root().so->data["review"] = 1;
    loop().emitExiting();
    // A quit that was never requested does not compare equal to 0, so this checks both the request
    // and its code.
    EXPECT_EQ(loop().quitRequested(), 0);
    EXPECT_EQ(root().so->flushedValue("review").toInt(), 1);
}

// With an ad manager: the resume rules around video adverts and the push registration.
class ResumeAdverts : public SuspendResume {
protected:
    void SetUp() override {
        SuspendResume::SetUp();
        useAdverts();
        // With the adverts in place the title has to start once more before the counters are
        // cleared.
        ASSERT_GT(ticksUntilStarted(), 0);
        ads->chudanFukkiOn = true;
        ads->calls.clear();
    }
};

TEST_F(ResumeAdverts, AShortSuspendIsFollowedByTheResumeInterstitial) {
    device().suspend();
    device().advance(10'000);
    device().resume();
    EXPECT_EQ(ads->count("banners active"), 1);
    EXPECT_EQ(ads->count("page active"), 1);
    EXPECT_EQ(ads->interShows, 1);
}

TEST_F(ResumeAdverts, TheResumeAfterAVideoNeverGoesToTheTitleNorShowsAnInterstitial) {
    auto before = controller().getStartScene();
    // Good for one resume: it is back at 0 afterwards. The 5000 seconds away would otherwise lead
    // to the title.
    ads->fukkiNoAd = 1;
    device().suspend();
    device().advance(5'000'000);
    device().resume();
    EXPECT_EQ(ads->fukkiNoAd, 0);
    EXPECT_EQ(controller().getStartScene(), before);
    EXPECT_EQ(ads->interShows, 0);
}

TEST_F(ResumeAdverts, WhileAVideoPlaysTheDevicesActivateIsIgnored) {
    ads->autoActiveNg = 1;
    device().suspend();
    device().resume();
    EXPECT_EQ(root().chudanFlg, 1);
    ads->autoActiveNg = 0;
    // The device is active already, so the game is woken by a direct call once the flag is down.
    root().mainShori->_active();
    EXPECT_EQ(root().chudanFlg, 0);
}

TEST_F(ResumeAdverts, TheFirstResumeAfterThePushRegistrationLeavesTheAdvertsSuspended) {
    controller().push_display();
    device().suspend();
    device().resume();
    EXPECT_EQ(ads->count("banners active"), 0);
    EXPECT_EQ(ads->interShows, 0);
    // The first resume has used up the registration, so the second one brings the banners back as
    // usual.
    EXPECT_EQ(controller().pushCnt, 0);
    device().suspend();
    device().resume();
    EXPECT_EQ(ads->count("banners active"), 1);
}

TEST_F(ResumeAdverts, ALongAbsenceStartsOverWithTheHouseAdOwed) {
    ads->zengamen = 3;
    device().suspend();
    // Exactly 900 seconds, the shortest absence that counts as long.
    device().advance(900'000);
    device().resume();
    EXPECT_EQ(ads->zengamen, 0);
    EXPECT_EQ(ads->count("banners stopped"), 1);
    EXPECT_EQ(ads->interShows, 0);
}

// The parameter is the number of seconds away, counted as in LongAbsence.
class AndroidVideo : public SuspendResume, public ::testing::WithParamInterface<int> {};

// While a video holds the game suspended the Android self-quit waits 1800 seconds.
TEST_P(AndroidVideo, QuitsOnlyAfterTheDoubledLimit) {
    useAdverts("android");
    ads->fukkiNoAd = 1;
    device().suspend();
    device().advance(static_cast<std::uint64_t>(GetParam() - 1) * 1000);
    tick();  // one suspended second
    EXPECT_EQ(loop().quitRequested().has_value(), GetParam() >= 1800);
    if (GetParam() >= 1800) {
        // Quitting also cancels the video, and does so once.
        EXPECT_EQ(videos.cancels, 1);
    }
}

// 900 would quit without a video; 1799 and 1800 are the two sides of the doubled limit.
INSTANTIATE_TEST_SUITE_P(SecondsAway, AndroidVideo, ::testing::Values(900, 1799, 1800));

}  // namespace

namespace {

struct ModeCase {
    const char* profile;
    // The value expected of both keepAwake and ambientAudio while the game runs.
    bool phoneModes;
};

class DeviceModes : public ShellTest, public ::testing::WithParamInterface<ModeCase> {};

// iOS keeps the device awake and mixes its sound with others' while the game runs; the device may
// sleep while it is suspended.
TEST_P(DeviceModes, FollowTheGameOnIOSOnly) {
    start(GetParam().profile);
    platform::FrameLoop& loop = device().frameLoop();
    EXPECT_EQ(loop.keepAwake(), GetParam().phoneModes);
    EXPECT_EQ(loop.ambientAudio(), GetParam().phoneModes);
    device().suspend();
    EXPECT_FALSE(loop.keepAwake());
    device().resume();
    EXPECT_EQ(loop.keepAwake(), GetParam().phoneModes);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DeviceModes,
                         ::testing::Values(ModeCase{"ios", true}, ModeCase{"ipad", true}, ModeCase{"desktop", false},
                                           ModeCase{"android", false}),
                         [](const auto& info) { return std::string(info.param.profile); });

}  // namespace

namespace {

class MusicAfterAbsence : public ShellTest, public ::testing::WithParamInterface<int> {};

// 899 seconds away: the music goes on from where it was paused; 900: it has stopped and the
// title starts over.
TEST_P(MusicAfterAbsence, GoesOnFromItsPauseOnlyAfterAShortAbsence) {
    ASSERT_GT(ticksUntilStarted(), 0);
    root().soundMaster->playBGM(SoundMaster::BGM_MAIN);
    // 48 frames at 24 a second are two seconds of music, hence a pause position above 1500 ms.
    tick(48);
    MySound* music = root().soundMaster->sm.bgm(SoundMaster::BGM_MAIN);
    ASSERT_TRUE(music && music->soundChannel);
    device().suspend();
    int paused = music->chudan_position;
    EXPECT_GT(paused, 1500);
    // No tick follows before the resume, so the absence is exactly the parameter and needs no
    // second taken off.
    device().advance(static_cast<std::uint64_t>(GetParam()) * 1000);
    device().resume();
    bool shortAbsence = GetParam() < MainShori::LONG_ABSENCE_SEC;
    // Fatal on a mismatch, since the lines below go through the channel.
    ASSERT_EQ(music->soundChannel != nullptr, shortAbsence);
    if (shortAbsence) {
        EXPECT_TRUE(music->soundChannel->playing());
        EXPECT_NEAR(music->soundChannel->positionMs(), paused, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(SecondsAway, MusicAfterAbsence, ::testing::Values(899, 900));

}  // namespace
