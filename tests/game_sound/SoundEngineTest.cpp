/*
 * Plays registered music and effects through the sound manager on a test platform, where time
 * passes only when a test runs frames or advances the clock. A test starts sounds by name, lets
 * time go by, and compares the flags kept for each sound with the channels that are really
 * sounding. One music is current at a time, while effects play beside it; pausing, fading and
 * muting all work on the channel of a running pass. The last tests set the suspended flag, under
 * which most operations must leave everything as it was.
 */
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SoundFixture.h"

namespace {

class EngineTest : public SoundEngineFixture {
protected:
    // The fourth argument is the number of passes and the fifth the volume. "short" plays a brief
    // effect sound as music, so that several passes fit into about a second, and "blip" is the
    // same sound used as an effect.
    EngineTest() {
        sm.addBGM("main", "MainBGM", 0, 30000, 1.2);
        sm.addBGM("other", "BGM3", 0, 30000, 1.8);
        sm.addBGM("short", "PiSE", 0, 30000, 0.5);
        sm.addSE("click", "EnterSE", 0, 1, 0.3);
        sm.addSE("blip", "PiSE", 0, 1, 0.3);
    }
};

TEST_F(EngineTest, RegistrationIgnoresEmptyAndTakenNamesAndCapsTheVolume) {
    sm.addSE("", "EnterSE", 0, 1, 0.3);
    sm.addBGM("", "MainBGM", 0, 1, 0.3);
    // A second registration under a taken name is dropped whole: "click" keeps both its first
    // sound and its first volume.
    sm.addSE("click", "PiSE", 0, 1, 0.9);
    // The volume 3.0 is cut to 2.5, the upper limit.
    sm.addBGM("loud", "MainBGM", 0, 2, 3.0);
    sm.addSE("once", "EnterSE", 0, 0, 0.3, true);

    EXPECT_EQ(sm.mySoundSEArr.size(), 3u);
    EXPECT_EQ(sm.mySoundBGMArr.size(), 4u);
    EXPECT_EQ(effect("click").SoundClass, "EnterSE");
    EXPECT_DOUBLE_EQ(effect("click").defVol, 0.3);
    EXPECT_DOUBLE_EQ(music("loud").defVol, 2.5);
    // Zero passes are raised to one.
    EXPECT_EQ(effect("once").loops, 1);
    // Even with the create-now flag the sound is decoded only at its first play.
    EXPECT_EQ(effect("once").sound, nullptr);
    sm.playSE("once");
    EXPECT_NE(effect("once").sound, nullptr);
}

TEST_F(EngineTest, PlayingTheCurrentMusicNeitherRestartsNorRemixesIt) {
    sm.playBGM("main");
    frames(24);
    auto channel = music("main").soundChannel;
    ASSERT_NE(channel, nullptr);
    // A volume the manager would not choose by itself marks the channel: a restart or a new volume
    // setting would bring back 1.2.
    channel->setVolume(0.7);
    double before = channel->positionMs();

    sm.playBGM("main");
    frames(1);

    EXPECT_EQ(music("main").soundChannel, channel);
    EXPECT_TRUE(channel->playing());
    EXPECT_DOUBLE_EQ(channel->volume(), 0.7);
    EXPECT_GT(channel->positionMs(), before);
}

TEST_F(EngineTest, AnotherMusicStopsTheCurrentOne) {
    sm.playBGM("main");
    frames(5);
    // The test keeps its own handle, because the sound lets go of its channel when it is stopped.
    auto first = music("main").soundChannel;
    sm.playBGM("other");

    EXPECT_EQ(sm.nowBGM, "other");
    EXPECT_FALSE(first->playing());
    EXPECT_EQ(music("main").playFlg, 0);
    EXPECT_EQ(music("main").soundChannel, nullptr);
    // A stop also drops the decoded sound, unlike a pass that runs to its end.
    EXPECT_EQ(music("main").sound, nullptr);
    EXPECT_EQ(music("other").playFlg, 1);
    EXPECT_DOUBLE_EQ(volumeOf(music("other")), 1.8);
    EXPECT_EQ(platform_.audio().activeChannels(), 1);
}

TEST_F(EngineTest, NamesNotRegisteredAreIgnored) {
    sm.playBGM("main");
    sm.playBGM("nothing");
    sm.playSE("nothing");
    sm.stopSE("nothing");
    sm.insertVolSE("nothing", 100, 1);
    sm.clearBGM("nothing");
    // An unknown name must be turned away before the current music is stopped, or asking for it
    // would leave silence.
    EXPECT_EQ(sm.nowBGM, "main");
    EXPECT_EQ(music("main").playFlg, 1);
}

TEST_F(EngineTest, PausedMusicResumesAtItsPositionAndKeepsCountingPasses) {
    sm.playBGM("short");
    playFor(1100);
    MySound& s = music("short");
    // At least two passes have ended by now, so a count that started again at the pause or the
    // resume would show.
    int passes = s.loop_cnt;
    ASSERT_GE(passes, 2);
    double at = positionOf(s);
    ASSERT_GT(at, 0);

    sm.chudanBGM();
    EXPECT_EQ(s.chudanFlg, 1);
    // A paused sound is not playing; only chudanFlg tells it from a stopped one, and the resume
    // goes by that mark.
    EXPECT_EQ(s.playFlg, 0);
    EXPECT_EQ(s.sound, nullptr);
    // The position is stored in whole milliseconds, with the fraction cut off.
    EXPECT_EQ(s.chudan_position, static_cast<int>(at));
    EXPECT_EQ(s.loop_cnt, passes);

    // Time away does not move a paused sound.
    platform_.advance(5000);
    frames(3);
    EXPECT_EQ(s.soundChannel, nullptr);

    sm.rePlayBGM();
    EXPECT_EQ(s.chudanFlg, 0);
    EXPECT_EQ(s.playFlg, 1);
    EXPECT_DOUBLE_EQ(positionOf(s), s.chudan_position);
    EXPECT_DOUBLE_EQ(volumeOf(s), 0.5);
    EXPECT_EQ(s.loop_cnt, passes);

    // The resumed pass finishes, the count goes on and the next pass starts from the top.
    playFor(kPiMs - s.chudan_position + 50);
    // The rest of the paused pass plus 50 ms crosses one pass end. The count therefore rises by
    // one, and the pass that follows has only just begun.
    EXPECT_EQ(s.loop_cnt, passes + 1);
    EXPECT_EQ(s.playFlg, 1);
    EXPECT_LT(positionOf(s), 100);
}

TEST_F(EngineTest, ResumeAfterPauseOfLongMusicStartsWhereItStopped) {
    sm.playBGM("main");
    playFor(3000);
    sm.chudanBGM();
    int at = music("main").chudan_position;
    EXPECT_GE(at, 3000);
    sm.rePlayBGM();
    frames(1);
    // One frame lasts 1000 / 24, about 41.7 ms, so after a single frame the music stands that far
    // behind the pause position.
    EXPECT_NEAR(positionOf(music("main")), at + 1000.0 / 24, 1);
}

TEST_F(EngineTest, PauseLeavesPausedSoundsAloneAndStopsIdleOnes) {
    sm.addBGM("once", "EnterSE", 0, 1, 1.0);
    sm.playBGM("once");
    playFor(200);
    ASSERT_EQ(music("once").playFlg, 0);
    ASSERT_NE(music("once").sound, nullptr);  // a finished pass keeps the decoded sound

    sm.chudanBGM();
    EXPECT_EQ(music("once").sound, nullptr);
    // A sound that has finished has nothing to resume: pausing drops its decoded sound but sets no
    // pause mark.
    EXPECT_EQ(music("once").chudanFlg, 0);

    sm.playSE("blip");
    frames(2);
    sm.chudanSEAll();
    int at = effect("blip").chudan_position;
    frames(2);
    sm.chudanSEAll();  // a second suspend keeps the first position
    EXPECT_EQ(effect("blip").chudanFlg, 1);
    // The second call finds the effect already paused. Taking the position again would lose it,
    // since a paused sound has no channel to ask.
    EXPECT_EQ(effect("blip").chudan_position, at);
}

TEST_F(EngineTest, MutedPlaysHappenAtVolumeZeroAndUnmutingIsHeardMidPass) {
    sm.volOffBGM();
    sm.volOffSE();
    sm.playBGM("main");
    sm.playSE("blip");
    // Muting does not prevent a play; the pass runs silently and counts as playing.
    EXPECT_EQ(music("main").playFlg, 1);
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 0);
    EXPECT_DOUBLE_EQ(volumeOf(effect("blip")), 0);

    frames(4);
    sm.volOnBGM();
    sm.volOnSE();
    // The position shows that the same pass went on, so unmuting raised the volume of the running
    // channel instead of starting a new one.
    EXPECT_GT(positionOf(music("main")), 0);
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 1.2);
    EXPECT_DOUBLE_EQ(volumeOf(effect("blip")), 0.3);

    sm.volOffBGM();
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 0);
    // Music and effects are muted separately.
    EXPECT_DOUBLE_EQ(volumeOf(effect("blip")), 0.3);
}

TEST_F(EngineTest, PlayingASoundingEffectRestartsItFromTheStart) {
    sm.playSE("blip");
    frames(6);
    auto first = effect("blip").soundChannel;
    // Six frames are 250 ms, so a restart at zero is easy to tell from a pass that simply went on.
    ASSERT_GT(first->positionMs(), 200);

    sm.playSE("blip");
    auto second = effect("blip").soundChannel;
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->playing());
    EXPECT_DOUBLE_EQ(second->positionMs(), 0);
    EXPECT_EQ(platform_.audio().activeChannels(), 1);

    // The restarted pass is a whole pass: it outlives the end the first one would have had.
    playFor(300);
    // 300 ms after the restart the first pass would have been at about 550 ms and over, while the
    // new one still runs. It ends within the next 300 ms.
    EXPECT_EQ(effect("blip").playFlg, 1);
    playFor(300);
    EXPECT_EQ(effect("blip").playFlg, 0);
    // The pass that was cut off is not counted, only the one that reached its end.
    EXPECT_EQ(effect("blip").loop_cnt, 1);
}

TEST_F(EngineTest, EffectsPlaySideBySide) {
    sm.playBGM("main");
    sm.playSE("blip");
    sm.playSE("click");
    EXPECT_EQ(platform_.audio().activeChannels(), 3);
}

TEST_F(EngineTest, AFinishedSoundStopsSoundingAndKeepsItsDecodedSound) {
    sm.playSE("click");
    playFor(kEnterMs + 100);
    EXPECT_EQ(effect("click").playFlg, 0);
    EXPECT_EQ(effect("click").soundChannel, nullptr);
    EXPECT_NE(effect("click").sound, nullptr);
    EXPECT_EQ(effect("click").loop_cnt, 1);
}

TEST_F(EngineTest, MusicPlaysItsNumberOfPassesThenStops) {
    sm.addBGM("thrice", "EnterSE", 0, 3, 1.0);
    sm.playBGM("thrice");
    playFor(150);
    // A pass is counted when it ends, so one is done here while the second is already playing.
    EXPECT_EQ(music("thrice").loop_cnt, 1);
    EXPECT_EQ(music("thrice").playFlg, 1);
    playFor(600);
    EXPECT_EQ(music("thrice").loop_cnt, 3);
    EXPECT_EQ(music("thrice").playFlg, 0);
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
    // Still the current music: asking for it again changes nothing.
    sm.playBGM("thrice");
    // The name stays current after the last pass, and playing the current music does nothing. It
    // has to be stopped or cleared before it can be played again.
    EXPECT_EQ(music("thrice").playFlg, 0);
}

TEST_F(EngineTest, FadeInRaisesTheVolumeByATenthEvery100MillisecondsOfPlayback) {
    sm.playFadeBGM("main", 1000);
    MySound& s = music("main");
    EXPECT_DOUBLE_EQ(volumeOf(s), 0);
    EXPECT_EQ(s.fadeFlg, MySound::FADE_IN);
    // The fade moves in steps of 100 ms, so 1000 ms make 10 steps.
    EXPECT_EQ(s.fadeLen, 10);

    std::vector<double> heard{volumeOf(s)};
    while (s.fadeFlg != MySound::FADE_NONE) {
        frames(1);
        ASSERT_LT(positionOf(s), 2000) << "the fade never ended";
        // The step changes just after each full 100 ms: at 250 ms the quotient 2.5 is rounded up
        // to 3, which gives 0.12 * 3 = 0.36. From step 10 on the full volume is expected exactly.
        int step = static_cast<int>(std::ceil(positionOf(s) / 100));
        double expected = step >= 10 ? 1.2 : 1.2 / 10 * step;
        EXPECT_NEAR(volumeOf(s), expected, 1e-9) << "at " << positionOf(s) << " ms";
        if (volumeOf(s) != heard.back()) heard.push_back(volumeOf(s));
    }
    // The silent start and ten steps make eleven different volumes; a skipped or repeated step
    // would change the count.
    ASSERT_EQ(heard.size(), 11u);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(heard[i], 0.12 * i, 1e-9);
    // The last step begins after 900 ms, so the fade may end before the full second has passed.
    EXPECT_GT(positionOf(s), 900);
    frames(10);
    EXPECT_DOUBLE_EQ(volumeOf(s), 1.2);
}

TEST_F(EngineTest, FadeOutStepsDownFromThePresentVolumeThenStopsTheMusic) {
    sm.playBGM("main");
    frames(3);
    auto channel = music("main").soundChannel;
    // Sets the channel apart from its registered 1.2: the steps must then be 0.1, a tenth of the
    // present volume, and not 0.12.
    channel->setVolume(1.0);
    sm.stopFadeBGM(1000);
    // The music stays current while it fades, and its name is cleared only when the fade has
    // stopped it.
    EXPECT_EQ(sm.nowBGM, "main");

    double previous = 1.0;
    int steps = 0;
    while (music("main").playFlg) {
        frames(1);
        ASSERT_LT(steps, 100);
        // The step that would reach zero stops the music instead, so the loop leaves before
        // reading a volume. That is why nine steps are counted and not ten.
        if (!music("main").playFlg) break;
        double v = channel->volume();
        if (v != previous) {
            ++steps;
            EXPECT_NEAR(v, 1.0 - 0.1 * steps, 1e-9);
            previous = v;
        }
    }
    EXPECT_EQ(steps, 9);
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(sm.nowBGM, "");
    EXPECT_EQ(music("main").fadeFlg, MySound::FADE_NONE);

    sm.playBGM("main");
    EXPECT_EQ(music("main").playFlg, 1);
    // The next play starts at the registered volume again; nothing of the fade remains.
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 1.2);
}

TEST_F(EngineTest, FadesShorterThanATickHappenAtOnce) {
    sm.playFadeBGM("main", 50);
    // 50 ms hold no full step of 100 ms, so there is nothing to count down and the end state is
    // set directly.
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 1.2);
    EXPECT_EQ(music("main").fadeFlg, MySound::FADE_NONE);
    sm.stopFadeBGM(50);
    EXPECT_EQ(music("main").playFlg, 0);
    EXPECT_EQ(sm.nowBGM, "");
}

TEST_F(EngineTest, FadeOutWithoutAChannelStopsAtOnce) {
    sm.addBGM("once", "EnterSE", 0, 1, 1.0);
    sm.playBGM("once");
    playFor(200);
    // The single pass is over and its channel is gone, though the name is still current. With no
    // channel to fade, the call must stop the music itself, or the name would stay.
    sm.stopFadeBGM(1000);
    EXPECT_EQ(sm.nowBGM, "");
    EXPECT_EQ(music("once").sound, nullptr);
}

TEST_F(EngineTest, FadeOutWhileMutedStillEndsOnTime) {
    sm.volOffBGM();
    sm.playBGM("main");
    frames(2);
    sm.stopFadeBGM(500);
    // Five steps of 100 ms fit into the 500 ms fade. While muted the volume is zero all along, so
    // the end must come from the step count and not from the volume reaching zero.
    playFor(700);
    EXPECT_EQ(sm.nowBGM, "");
    EXPECT_EQ(music("main").playFlg, 0);
}

TEST_F(EngineTest, PausedFadeCarriesOnAfterResume) {
    sm.playFadeBGM("main", 1000);
    playFor(400);
    int step = music("main").fadeCnt;
    ASSERT_GT(step, 0);
    sm.chudanBGM();
    sm.rePlayBGM();
    EXPECT_EQ(music("main").fadeFlg, MySound::FADE_IN);
    // The pause keeps the fade's direction and step, and the resumed channel starts at the volume
    // of that step, 0.12 for each, not at zero or at full volume.
    EXPECT_EQ(music("main").fadeCnt, step);
    EXPECT_NEAR(volumeOf(music("main")), 0.12 * step, 1e-9);
}

TEST_F(EngineTest, ClearingIdleSoundsDropsPauseMarksButLeavesSoundingOnes) {
    sm.playBGM("main");
    sm.playSE("click");
    sm.playSE("blip");
    frames(2);
    sm.chudanSEAll();
    ASSERT_EQ(effect("blip").chudanFlg, 1);
    auto musicChannel = music("main").soundChannel;

    // Removes whatever is not playing, and a paused effect counts as not playing. Its pause mark
    // goes too, so the later resume finds nothing to start and only the music's channel is left.
    sm.no_play_del_all();

    EXPECT_EQ(effect("blip").chudanFlg, 0);
    EXPECT_EQ(effect("click").chudanFlg, 0);
    EXPECT_EQ(effect("blip").sound, nullptr);
    EXPECT_EQ(music("main").soundChannel, musicChannel);
    EXPECT_TRUE(musicChannel->playing());
    EXPECT_NE(music("main").sound, nullptr);

    sm.rePlaySEAll();
    EXPECT_EQ(effect("blip").playFlg, 0);
    EXPECT_EQ(platform_.audio().activeChannels(), 1);
}

TEST_F(EngineTest, ResetForgetsAChannelWithoutStoppingIt) {
    sm.playBGM("short");
    auto channel = music("short").soundChannel;
    // Only the manager's side is cleared. The channel sounds on until its end, which is why the
    // test took a handle to it beforehand.
    sm.resetBGM("short");
    EXPECT_EQ(music("short").playFlg, 0);
    EXPECT_EQ(music("short").soundChannel, nullptr);
    EXPECT_EQ(music("short").sound, nullptr);
    EXPECT_TRUE(channel->playing());

    // Its end no longer concerns the sound: no pass is counted and none follows.
    playFor(kPiMs + 100);
    EXPECT_FALSE(channel->playing());
    // The end of the forgotten channel must not be counted for the sound or start another of its
    // many passes.
    EXPECT_EQ(music("short").loop_cnt, 0);
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
}

TEST_F(EngineTest, ClearingTheCurrentMusicStopsItAndMakesItNoLongerCurrent) {
    sm.playBGM("main");
    sm.clearBGM("main");
    // Clearing the current music also frees the name, so the same music could be started afresh.
    EXPECT_EQ(sm.nowBGM, "");
    EXPECT_EQ(music("main").playFlg, 0);
    EXPECT_EQ(platform_.audio().activeChannels(), 0);

    sm.playBGM("other");
    sm.playSE("blip");
    sm.clearBGMAll();
    sm.clearSEAll();
    EXPECT_EQ(sm.nowBGM, "");
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
}

TEST_F(EngineTest, StoppingEffectsOneOrAll) {
    sm.playSE("blip");
    sm.playSE("click");
    sm.stopSE("blip");
    EXPECT_EQ(effect("blip").playFlg, 0);
    // Stopping one effect leaves the others sounding.
    EXPECT_EQ(effect("click").playFlg, 1);
    sm.stopSEAll();
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
}

TEST_F(EngineTest, TheEngineStopsItsSoundsWhenItGoes) {
    {
        // A second manager on the same platform, with its own names and never suspended. It is
        // destroyed at the end of the block while its music still plays.
        MySoundManager other(platform_.services().audio, installedSoundFolder(), [] { return false; });
        other.addBGM("m", "MainBGM", 0, 30000, 1);
        other.playBGM("m");
        EXPECT_EQ(platform_.audio().activeChannels(), 1);
    }
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
    // Runs the platform on after the manager is gone; a frame or sound callback still registered
    // would reach a destroyed object here.
    frames(2);
}

TEST_F(EngineTest, AMissingLibrarySoundIsSilentlyUnplayable) {
    sm.addBGM("ghost", "NoSuchSound", 0, 1, 1);
    sm.playBGM("ghost");
    sm.startVolBGM("ghost", 0.5);
    // The name can be registered although the library has no such sound; the play then leaves the
    // flags at 0, and the volume call after it must cope with a sound that has no channel.
    EXPECT_EQ(music("ghost").playFlg, 0);
    EXPECT_EQ(music("ghost").namiFlg, 0);
    frames(2);
}

// ---------------------------------------------------------------- while suspended

struct SuspendedCase {
    // Also serves as the suffix of the test's name, so it must be unique and may hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(MySoundManager&)> op;
};

// gtest finds this function by the type of its argument and uses it in failure messages; otherwise
// it would print the raw bytes of the struct.
void PrintTo(const SuspendedCase& c, std::ostream* os) { *os << c.name; }

class WhileSuspended : public EngineTest, public ::testing::WithParamInterface<SuspendedCase> {};

// The start state is chosen so that each operation would leave a trace: a playing music, a
// sounding effect and an idle one, all unmuted. Afterwards the channels must be the very same
// objects at their old volumes, since a stop followed by a new start would also look like playing.
TEST_P(WhileSuspended, PlayStopMuteAndClearingOperationsDoNothing) {
    sm.playBGM("main");
    sm.playSE("blip");
    frames(2);
    auto musicChannel = music("main").soundChannel;
    auto effectChannel = effect("blip").soundChannel;

    suspended = true;
    GetParam().op(sm);

    EXPECT_EQ(sm.nowBGM, "main");
    EXPECT_EQ(music("main").soundChannel, musicChannel);
    EXPECT_TRUE(musicChannel->playing());
    EXPECT_DOUBLE_EQ(musicChannel->volume(), 1.2);
    EXPECT_EQ(effect("blip").soundChannel, effectChannel);
    EXPECT_TRUE(effectChannel->playing());
    EXPECT_DOUBLE_EQ(effectChannel->volume(), 0.3);
    EXPECT_EQ(music("main").offFlg, 0);
    EXPECT_EQ(effect("blip").offFlg, 0);
    EXPECT_EQ(music("main").namiFlg, 0);
    EXPECT_EQ(music("main").fadeFlg, MySound::FADE_NONE);
    // "click" was idle before, so a play that got through would show here.
    EXPECT_EQ(effect("click").playFlg, 0);
}

// The plays ask for "other", which would replace the music, and for "blip", which would get a new
// channel by its restart.
INSTANTIATE_TEST_SUITE_P(
    Engine, WhileSuspended,
    ::testing::Values(SuspendedCase{"playBGM", [](MySoundManager& m) { m.playBGM("other"); }},
                      SuspendedCase{"playFadeBGM", [](MySoundManager& m) { m.playFadeBGM("other", 1000); }},
                      SuspendedCase{"stopBGM", [](MySoundManager& m) { m.stopBGM(); }},
                      SuspendedCase{"stopFadeBGM", [](MySoundManager& m) { m.stopFadeBGM(1000); }},
                      SuspendedCase{"playSE", [](MySoundManager& m) { m.playSE("click"); }},
                      SuspendedCase{"playSE_restart", [](MySoundManager& m) { m.playSE("blip"); }},
                      SuspendedCase{"stopSE", [](MySoundManager& m) { m.stopSE("blip"); }},
                      SuspendedCase{"stopSEAll", [](MySoundManager& m) { m.stopSEAll(); }},
                      SuspendedCase{"volOffBGM", [](MySoundManager& m) { m.volOffBGM(); }},
                      SuspendedCase{"volOffSE", [](MySoundManager& m) { m.volOffSE(); }},
                      SuspendedCase{"no_play_del_all", [](MySoundManager& m) { m.no_play_del_all(); }},
                      SuspendedCase{"setLoopFedeBGM", [](MySoundManager& m) { m.setLoopFedeBGM("main", 1000); }}),
    [](const ::testing::TestParamInfo<SuspendedCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, WhileSuspendedResumeAndUnmuteWaitForTheResume) {
    sm.volOffSE();
    sm.playBGM("main");
    // Pausing happens before the flag is set, so there is a pause mark for the refused resume to
    // leave standing.
    sm.chudanBGM();
    suspended = true;

    sm.rePlayBGM();
    sm.volOnSE();
    EXPECT_EQ(music("main").chudanFlg, 1);
    EXPECT_EQ(effect("blip").offFlg, 1);

    suspended = false;
    // The calls made while suspended left the marks untouched, so the same calls take effect once
    // the flag is cleared.
    sm.rePlayBGM();
    sm.volOnSE();
    EXPECT_EQ(music("main").playFlg, 1);
    EXPECT_EQ(effect("blip").offFlg, 0);
}

TEST_F(EngineTest, WhileSuspendedPauseStillWorksAndTheTickStandsStill) {
    sm.playFadeBGM("main", 1000);
    frames(3);
    int step = music("main").fadeCnt;
    suspended = true;
    frames(6);
    // Frames still arrive while suspended, but the manager's tick does not count them, so a fade
    // keeps its step.
    EXPECT_EQ(music("main").fadeCnt, step);

    // Unlike stopping, pausing is not held back by the flag: it takes the channels away and keeps
    // the mark for a later resume.
    sm.chudanBGM();
    sm.chudanSEAll();
    EXPECT_EQ(music("main").chudanFlg, 1);
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
}

}  // namespace
