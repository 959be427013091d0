/*
 * Checks the volume envelope of a sound: a table with one volume per 100 ms tick, built from a few
 * points and read back during playback. The tests take a sound registered in the constructor, set
 * points by name through the manager, then inspect the sound's fields or step frames and compare
 * the channel's volume with the table. A point's time is cut down to its tick, while a playback
 * position is rounded up, so the two conversions must not be swapped.
 */
#include <cmath>
#include <ostream>
#include <vector>

#include "SoundFixture.h"

namespace {

class EnvelopeTest : public SoundEngineFixture {
protected:
    EnvelopeTest() {
        sm.addBGM("main", "MainBGM", 0, 30000, 1.2);        // 500 ticks
        sm.addBGM("late", "MainBGM", 1000, 30000, 1.2);     // 490 ticks after its start offset
        sm.addSE("blip", "PiSE", 0, 1, 0.3);                // 4 ticks
    }
};

struct TickCase {
    double ms;
    int tick;
};

// GoogleTest finds this by argument-dependent lookup when it prints a case, so it must stay in the
// namespace of TickCase.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.ms << " ms -> tick " << c.tick; }

class InsertedPointTick : public EnvelopeTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(InsertedPointTick, LandsOnTheTickOfItsTimeCutDown) {
    sm.insertVolBGM("main", GetParam().ms, 0.5);
    MySound& s = music("main");
    ASSERT_EQ(s.posArr.size(), 1u);
    EXPECT_EQ(s.posArr[0], GetParam().tick);
    EXPECT_DOUBLE_EQ(s.volumeArr[GetParam().tick], 0.5);
}

// Inserted points are held between tick 1 and the last tick: 99 ms would cut down to 0 and is
// raised to 1, and 90000 ms is lowered to 500.
INSTANTIATE_TEST_SUITE_P(Envelope, InsertedPointTick,
                         ::testing::Values(TickCase{50, 1}, TickCase{0, 1}, TickCase{-30, 1}, TickCase{99, 1},
                                           TickCase{100, 1}, TickCase{199, 1}, TickCase{250, 2},
                                           TickCase{49999, 499}, TickCase{50000, 500}, TickCase{90000, 500}));

TEST_F(EnvelopeTest, SettingAPointDecodesTheSoundAndSizesTheTableAfterTheStartOffset) {
    EXPECT_EQ(music("late").sound, nullptr);
    sm.startVolBGM("late", 1.0);
    MySound& s = music("late");
    EXPECT_NE(s.sound, nullptr);
    // 50000 ms less the offset of 1000 leaves 490 ticks; the table has one entry more because tick
    // 0 and tick 490 both count.
    EXPECT_EQ(s.soundLen, 490);
    EXPECT_EQ(s.volumeArr.size(), 491u);
    EXPECT_EQ(s.namiFlg, 1);
    EXPECT_DOUBLE_EQ(s.volumeArr[0], 1.0);
    EXPECT_DOUBLE_EQ(s.volumeArr[1], -1.0);  // no second point yet
}

TEST_F(EnvelopeTest, NeighbouringPointsAreJoinedLinearlyTickByTick) {
    sm.startVolSE("blip", 0);
    sm.endVolSE("blip", 1.0);
    EXPECT_EQ(effect("blip").soundLen, 4);
    // The 460 ms of the sound make 4 whole ticks, so each step adds 1.0 / 4 = 0.25.
    std::vector<double> expected{0, 0.25, 0.5, 0.75, 1.0};
    ASSERT_EQ(effect("blip").volumeArr.size(), expected.size());
    for (std::size_t t = 0; t < expected.size(); ++t) EXPECT_NEAR(effect("blip").volumeArr[t], expected[t], 1e-12);
    EXPECT_EQ(effect("blip").loopFlg, 1);

    // A point between them reshapes both sides; points stay in time order.
    sm.insertVolSE("blip", 100, 1.0);
    // 100 ms is tick 1. From there to tick 4 both ends are 1.0, so tick 2 goes from 0.5 to 1.0.
    EXPECT_EQ(effect("blip").posArr, (std::vector<int>{0, 1, 4}));
    EXPECT_NEAR(effect("blip").volumeArr[1], 1.0, 1e-12);
    EXPECT_NEAR(effect("blip").volumeArr[2], 1.0, 1e-12);
}

TEST_F(EnvelopeTest, NegativeVolumesCountAsSilence) {
    sm.startVolSE("blip", -2);
    sm.endVolSE("blip", 0.4);
    EXPECT_DOUBLE_EQ(effect("blip").volumeArr[0], 0);
    // The start is raised to 0 before the points are joined, so halfway to 0.4 is 0.2; joining
    // from -2 would give -0.8.
    EXPECT_NEAR(effect("blip").volumeArr[2], 0.2, 1e-12);
}

TEST_F(EnvelopeTest, AFlatEnvelopeIsNotStepped) {
    sm.startVolSE("blip", 0.5);
    sm.endVolSE("blip", 0.5);
    EXPECT_EQ(effect("blip").loopFlg, 0);
    sm.insertVolSE("blip", 200, 0.5);
    EXPECT_EQ(effect("blip").loopFlg, 1);  // three points always vary
}

TEST_F(EnvelopeTest, TicksOutsideThePointsKeepTheNearestPoint) {
    sm.insertVolBGM("main", 1000, 0.6);
    sm.insertVolBGM("main", 2000, 0.2);
    // The raw table keeps -1 before the first point, and envelopeVolume fills that in. The points
    // sit at ticks 10 and 20, so tick 15 is halfway between 0.6 and 0.2.
    EXPECT_DOUBLE_EQ(music("main").volumeArr[0], -1.0);
    EXPECT_DOUBLE_EQ(music("main").envelopeVolume(0), 0.6);
    EXPECT_NEAR(music("main").envelopeVolume(15), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(music("main").envelopeVolume(400), 0.2);
}

TEST_F(EnvelopeTest, LoopFadeMusicFollowsItsEnvelopeAsPlaybackMoves) {
    sm.setLoopFedeBGM("main", 1000);
    MySound& s = music("main");
    EXPECT_EQ(s.posArr, (std::vector<int>{0, 10, 490, 500}));
    EXPECT_DOUBLE_EQ(s.volumeArr[0], 0);
    EXPECT_DOUBLE_EQ(s.volumeArr[10], 1.2);
    EXPECT_DOUBLE_EQ(s.volumeArr[250], 1.2);
    EXPECT_DOUBLE_EQ(s.volumeArr[500], 0);

    sm.playBGM("main");
    EXPECT_DOUBLE_EQ(volumeOf(s), 0);
    for (int i = 0; i < 40; ++i) {
        frames(1);
        // Rounding up puts the first frame, about 42 ms, on tick 1. The 40 frames reach about 1667
        // ms, tick 17, which is past the fade-in that ends at tick 10.
        int tick = static_cast<int>(std::ceil(positionOf(s) / 100));
        EXPECT_EQ(s.nowPos, tick);
        EXPECT_NEAR(volumeOf(s), s.volumeArr[tick], 1e-12) << "at " << positionOf(s) << " ms";
    }
    EXPECT_DOUBLE_EQ(volumeOf(s), 1.2);
}

TEST_F(EnvelopeTest, TheEnvelopeOutlivesTheDecodedSound) {
    sm.setLoopFedeBGM("main", 1000);
    sm.playBGM("main");
    playFor(600);
    sm.stopBGM();
    // Stopping drops the decoded sound but not the table, so the next play starts from the silent
    // tick 0 again.
    EXPECT_EQ(music("main").sound, nullptr);
    sm.playBGM("main");
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 0);
    EXPECT_DOUBLE_EQ(music("main").volumeArr[10], 1.2);
}

TEST_F(EnvelopeTest, UnmutingGivesTheEnvelopeVolumeOfTheCurrentTick) {
    sm.setLoopFedeBGM("main", 1000);
    sm.volOffBGM();
    sm.playBGM("main");
    playFor(500);
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 0);
    sm.volOnBGM();
    int tick = music("main").nowPos;
    EXPECT_GE(tick, 5);
    // The fade-in climbs to 1.2 over 10 ticks, 0.12 for each; nowPos has kept moving while muted.
    EXPECT_NEAR(volumeOf(music("main")), 0.12 * tick, 1e-12);
}

TEST_F(EnvelopeTest, AnEffectWithAVaryingEnvelopeIsSteppedEachTick) {
    sm.startVolSE("blip", 0.3);
    sm.endVolSE("blip", 0);
    sm.playSE("blip");
    EXPECT_DOUBLE_EQ(volumeOf(effect("blip")), 0.3);
    playFor(250);
    int tick = effect("blip").nowPos;
    EXPECT_EQ(tick, static_cast<int>(std::ceil(positionOf(effect("blip")) / 100)));
    // Falling from 0.3 to 0 over 4 ticks takes 0.075 per tick; 250 ms rounds up to tick 3, which
    // leaves 0.075.
    EXPECT_NEAR(volumeOf(effect("blip")), 0.3 - 0.075 * tick, 1e-12);
}

TEST_F(EnvelopeTest, ResetForgetsTheEnvelope) {
    sm.setLoopFedeBGM("main", 1000);
    sm.resetBGM("main");
    EXPECT_EQ(music("main").namiFlg, 0);
    EXPECT_EQ(music("main").loopFlg, 0);
    EXPECT_TRUE(music("main").posArr.empty());
    sm.playBGM("main");
    EXPECT_DOUBLE_EQ(volumeOf(music("main")), 1.2);
}

TEST_F(EnvelopeTest, ClearingForgetsTheEnvelopeAndTheDecodedSound) {
    sm.startVolSE("blip", 0);
    sm.endVolSE("blip", 1);
    sm.clearSE("blip");
    // Setting the points had decoded the sound, so this null comes from the clearing.
    EXPECT_EQ(effect("blip").sound, nullptr);
    EXPECT_EQ(effect("blip").namiFlg, 0);
    sm.playSE("blip");
    EXPECT_DOUBLE_EQ(volumeOf(effect("blip")), 0.3);
}

TEST_F(EnvelopeTest, EnvelopePointsAreSetEvenWhileSuspended) {
    suspended = true;
    sm.startVolSE("blip", 0.1);
    sm.insertVolBGM("main", 300, 0.5);
    sm.endVolBGM("main", 0.2);
    EXPECT_EQ(effect("blip").namiFlg, 1);
    EXPECT_EQ(music("main").posArr, (std::vector<int>{3, 500}));
}

}  // namespace
