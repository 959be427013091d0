/*
 * Drives a headless platform in virtual time and checks what a tick does to the clock, timers,
 * sounds and frame listeners. The frame rate is shared with the stage and decides how far each
 * tick moves the clock. Suspend, resume, exit and quit are checked through the frame loop's
 * listeners and state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/HeadlessPlatform.h"
#include "platform/SilentAudio.h"
#include "platform/VirtualClock.h"
#include "runtime/Stage.h"

namespace platform {
namespace {

class FrameLoopTest : public ::testing::Test {
protected:
    TempDir dir;
    HeadlessPlatform p{{.device = "desktop", .dataDir = dir.path()}};
};

TEST_F(FrameLoopTest, TicksFollowTheFrameRateDownToTheMinimumAndBack) {
    p.ticks(24);
    EXPECT_EQ(p.clock().nowMs(), 1000u);
    // One frame is 41.666... ms, so adding rounded steps would miss: 24 * 41667 us is 1000008 us.
    EXPECT_EQ(p.clock().nowUs(), 1000000u) << "24 frames of 1000/24 ms add up without drift";

    p.frameLoop().setFrameRate(0);
    EXPECT_EQ(p.frameLoop().frameRate(), 0) << "the rate reads back as set, so it can be restored";
    EXPECT_EQ(p.frameLoop().effectiveFrameRate(), FrameLoop::kMinimumFrameRate);
    p.tick();
    // With the rate at 0 the minimum applies, and each tick takes a whole second.
    EXPECT_EQ(p.clock().nowMs(), 2000u);
    p.tick();
    EXPECT_EQ(p.clock().nowMs(), 3000u);

    p.frameLoop().setFrameRate(24);
    p.ticks(12);
    EXPECT_EQ(p.clock().nowMs(), 3500u);
}

TEST_F(FrameLoopTest, TheRateIsTheStages) {
    p.stage().setFrameRate(12);
    EXPECT_EQ(p.frameLoop().frameRate(), 12);
    p.frameLoop().setFrameRate(-5);
    // A negative rate is stored as 0, and both sides read the same value.
    EXPECT_EQ(p.stage().frameRate(), 0);
    p.frameLoop().setFrameRate(30);
    EXPECT_EQ(p.stage().frameRate(), 30);
}

TEST_F(FrameLoopTest, AdvanceJumpsAndTheNextTickIsOneFrameLater) {
    p.tick();
    p.advance(900000);
    // The first tick leaves the clock at 41.67 ms, so the jump ends at 900041.67 and reads 900041.
    // The fraction is kept, which is why 24 more frames land on 901041.
    EXPECT_EQ(p.clock().nowMs(), 900041u);
    EXPECT_EQ(p.clock().unixSeconds(), VirtualClock::kDefaultUnixStart + 900);
    p.ticks(24);
    EXPECT_EQ(p.clock().nowMs(), 901041u);
}

TEST_F(FrameLoopTest, ATickRunsTimersThenReportsThenClipsAndFrameListeners) {
    std::vector<std::string> order;
    TempDir sounds;
    // The 0.02 s tone and the 10 ms timer both fall due within one 41.67 ms frame, so a single
    // tick has to put all three events in order.
    platform_test::writeTone(sounds / "blip.ogg", 22050, 1, 0.02);
    auto sound = p.audio().load(sounds / "blip.ogg");
    ASSERT_TRUE(sound);
    auto channel = p.audio().play(sound, 0, 1);
    channel->onEnd([&] { order.push_back("sound report"); });
    auto timer = p.timers().create(10, 1);
    timer->onTick([&] { order.push_back("timer"); });
    timer->start();
    p.stage().addEventListener(rt::EventType::EnterFrame, [&](rt::Event&) { order.push_back("frame"); });
    p.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "sound report", "frame"}));
}

TEST_F(FrameLoopTest, LifecycleListenersHearSuspendResumeAndCanBeRemoved) {
    std::vector<std::string> heard;
    ListenerId off = p.frameLoop().onDeactivate([&] { heard.push_back("deactivate"); });
    p.frameLoop().onActivate([&] { heard.push_back("activate"); });
    p.frameLoop().onExiting([&] { heard.push_back("exiting"); });
    p.suspend();
    EXPECT_FALSE(p.frameLoop().active());
    p.resume();
    // Removed between the two suspends, so the second one must add nothing to the list.
    p.frameLoop().removeListener(off);
    p.suspend();
    p.frameLoop().emitExiting();
    EXPECT_EQ(heard, (std::vector<std::string>{"deactivate", "activate", "exiting"}));
}

TEST_F(FrameLoopTest, QuitKeepsTheFirstExitCode) {
    EXPECT_FALSE(p.frameLoop().quitRequested());
    p.frameLoop().quit(3);
    p.frameLoop().quit(0);
    EXPECT_EQ(p.frameLoop().quitRequested(), 3);
}

}  // namespace
}  // namespace platform
