/*
 * Checks the silent audio backend on a clock that the test sets by hand, so positions and ends
 * come out exact without a sound device. One tone of a second is encoded for the whole suite, and
 * each test loads it into its own backend. A test plays it, moves time on and reads the channel
 * back. Positions follow the clock directly, while end reports wait until they are delivered.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/SilentAudio.h"
#include "platform/VirtualClock.h"

namespace platform {
namespace {

class SilentAudioTest : public ::testing::Test {
protected:
    // Static because the fixture is built anew for each test, while the encoded file is shared by
    // them all.
    static void SetUpTestSuite() {
        dir = new TempDir();
        platform_test::writeTone(*dir / "second.ogg", 44100, 2, 1.0);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Moves the clock and delivers the reports that are due, as a tick does.
    void at(std::uint64_t ms) {
        clock.setNowUs(ms * 1000);
        audio.deliverReports();
    }

    static TempDir* dir;
    VirtualClock clock;
    // Declared after the clock, which it takes at construction; members are built in this order
    // and destroyed in reverse.
    SilentAudio audio{clock};
};

TempDir* SilentAudioTest::dir = nullptr;

TEST_F(SilentAudioTest, LoadsTheLengthOfAnOggFileAndRefusesOtherFiles) {
    auto sound = audio.load(*dir / "second.ogg");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->lengthMs(), 1000, 1);
    EXPECT_NEAR(audio.lengthMs(*sound), 1000, 1);
    writeFile(*dir / "not.ogg", "plain text");
    EXPECT_FALSE(audio.load(*dir / "not.ogg"));
    EXPECT_FALSE(audio.load(*dir / "missing.ogg"));
}

TEST_F(SilentAudioTest, APositionMovesWithTheClockFromItsStartOffset) {
    auto sound = audio.load(*dir / "second.ogg");
    at(100);
    auto channel = audio.play(sound, 250, 1);
    EXPECT_DOUBLE_EQ(channel->positionMs(), 250);
    at(400);
    EXPECT_DOUBLE_EQ(channel->positionMs(), 550);
    EXPECT_TRUE(channel->playing());
    EXPECT_EQ(audio.activeChannels(), 1);
}

TEST_F(SilentAudioTest, TheEndOfAPassIsReportedOnceAtTheNextDelivery) {
    auto sound = audio.load(*dir / "second.ogg");
    auto channel = audio.play(sound, 900, 1);
    int reports = 0;
    channel->onEnd([&] { ++reports; });
    // Starting at 900 leaves about 100 ms of the sound, so 99 is just short of the end.
    at(99);
    EXPECT_EQ(reports, 0);
    // Sets the clock without at(), which would also deliver; this separates the end of the pass
    // from its report.
    clock.setNowUs(150'000);
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(reports, 0) << "reports wait for the frame thread's delivery";
    audio.deliverReports();
    at(2000);
    EXPECT_EQ(reports, 1);
    EXPECT_NEAR(channel->positionMs(), sound->lengthMs(), 1e-9);
    EXPECT_EQ(audio.activeChannels(), 0);
}

TEST_F(SilentAudioTest, AQueuedPassStartsWhereThePresentOneEnds) {
    auto sound = audio.load(*dir / "second.ogg");
    double length = sound->lengthMs();
    auto channel = audio.play(sound, 900, 1);
    int reports = 0;
    channel->onEnd([&] { ++reports; });
    channel->queueNextPass(200);
    // The pass ends 100 ms in, at 900 + 100; the next one starts at 200 then and there.
    at(350);
    EXPECT_TRUE(channel->playing());
    EXPECT_NEAR(channel->positionMs(), 200 + (350 - (length - 900)), 1e-9);
    EXPECT_EQ(reports, 1);
    // The second pass runs from 200 to about 1000, so it is over some 900 ms in.
    at(2000);
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(audio.activeChannels(), 0);
}

TEST_F(SilentAudioTest, StoppingFreezesThePositionAndSendsNoReport) {
    auto sound = audio.load(*dir / "second.ogg");
    auto channel = audio.play(sound, 0, 1);
    int reports = 0;
    channel->onEnd([&] { ++reports; });
    at(300);
    channel->stop();
    double paused = channel->positionMs();
    EXPECT_DOUBLE_EQ(paused, 300);
    at(5000);
    EXPECT_DOUBLE_EQ(channel->positionMs(), paused);
    EXPECT_EQ(reports, 0);

    // Resuming is a new pass from the recorded position; it ends after the rest of the sound.
    auto resumed = audio.play(sound, paused, 1);
    resumed->onEnd([&] { ++reports; });
    // From 300 about 700 ms remain, so the end falls near 5700; a millisecond on either side
    // allows for the encoded length.
    at(5000 + 699);
    EXPECT_EQ(reports, 0);
    at(5000 + 701);
    EXPECT_EQ(reports, 1);
}

TEST_F(SilentAudioTest, VolumesAreKeptBetweenZeroAndTwoAndAHalf) {
    auto sound = audio.load(*dir / "second.ogg");
    struct Case {
        double given, kept;
    };
    // Both ways of giving a volume, at the start and later, must clamp alike: 7 becomes 2.5 and -1
    // becomes 0.
    for (Case c : {Case{0.3, 0.3}, Case{2.5, 2.5}, Case{7, 2.5}, Case{-1, 0}}) {
        auto channel = audio.play(sound, 0, c.given);
        EXPECT_DOUBLE_EQ(channel->volume(), c.kept) << c.given;
        channel->setVolume(c.given);
        EXPECT_DOUBLE_EQ(channel->volume(), c.kept) << c.given;
        channel->stop();
    }
}

TEST_F(SilentAudioTest, AStartAtOrPastTheEndEndsAtOnce) {
    auto sound = audio.load(*dir / "second.ogg");
    // Even past the end a channel comes back rather than null, so a listener added after play()
    // still gets its report.
    auto channel = audio.play(sound, 5000, 1);
    bool ended = false;
    channel->onEnd([&] { ended = true; });
    EXPECT_FALSE(channel->playing());
    audio.deliverReports();
    EXPECT_TRUE(ended);
}

TEST_F(SilentAudioTest, ChannelsRunOutAtTheLimit) {
    auto sound = audio.load(*dir / "second.ogg");
    std::vector<std::shared_ptr<Channel>> channels;
    for (int i = 0; i < Audio::kChannels; ++i) channels.push_back(audio.play(sound, 0, 1));
    EXPECT_EQ(audio.play(sound, 0, 1), nullptr);
    // Stopping gives the place back at once, with no clock step or delivery in between.
    channels.front()->stop();
    EXPECT_NE(audio.play(sound, 0, 1), nullptr);
}

}  // namespace
}  // namespace platform
