#include <gtest/gtest.h>

#include "platform/FramePacer.h"

namespace platform {
namespace {

// Runs `n` frames at `fps`, each on time; the due time of the last one.
std::uint64_t runFrames(FramePacer& pacer, int n, double fps) {
    std::uint64_t due = 0;
    for (int i = 0; i < n; ++i) {
        due = pacer.nextFrameUs(fps);
        pacer.frameRan();
    }
    return due;
}

TEST(FramePacer, FramesAddUpWithoutDrift) {
    FramePacer pacer;
    EXPECT_EQ(runFrames(pacer, 24, 24), 1'000'000u);
    EXPECT_EQ(runFrames(pacer, 24 * 60, 24), 61'000'000u);
}

// The suspended rate is a frame a second; the frame after a resume is one frame of the new rate
// after the last slow frame, not the rest of a slow second.
TEST(FramePacer, ARateChangeTimesTheNextFrameByTheNewRate) {
    FramePacer pacer;
    std::uint64_t lastSlow = runFrames(pacer, 3, 1);
    EXPECT_EQ(lastSlow, 3'000'000u);
    EXPECT_EQ(pacer.nextFrameUs(24), lastSlow + 41'667u);
}

TEST(FramePacer, AJumpOfTheClockStartsCountingFromThere) {
    FramePacer pacer;
    runFrames(pacer, 10, 24);
    pacer.restartAt(900'000'000);
    EXPECT_EQ(pacer.nextFrameUs(24), 900'041'667u);
}

}  // namespace
}  // namespace platform
