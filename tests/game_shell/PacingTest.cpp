/*
 * Checks when an InterMoviePacing asks for an interstitial video and when the root's review check
 * passes. The tests mark rooms as cleared in the save data, move the virtual clock and call the
 * pacing directly, without ticking frames. A request shows up as a flag on the controller, so the
 * pacing and the controller must belong to the same root.
 */
#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "ShellTestSupport.h"
#include "system/scene/InterMoviePacing.h"
#include "system/scene/SceneController.h"

namespace {

// The interstitial-video pacing on the virtual clock.
class Pacing : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Discards the root that the base SetUp has just built and makes one with adverts, so
        // references taken before this call would dangle.
        useAdverts();
    }
    void clearRooms(int n) {
        for (int stage = 1; stage <= n; ++stage) root().saveData->setStagesStatus(stage, PlayStatus::CLEAR);
    }
    void checks(InterMoviePacing& pacing, int n) {
        for (int i = 0; i < n; ++i) pacing.check();
    }
    bool requested() { return controller().showInterMovie_FLG; }
    void advanceSeconds(int s) { device().advance(static_cast<std::uint64_t>(s) * 1000); }
};

TEST_F(Pacing, WithOneClearedRoomChecksCountNothing) {
    clearRooms(1);
    InterMoviePacing pacing(root());
    advanceSeconds(120);
    checks(pacing, 10);
    EXPECT_EQ(pacing.interCnt(), 0);
    EXPECT_FALSE(requested());
}

TEST_F(Pacing, TheFifthCheckAMinuteAfterTheSecondClearRequestsAVideo) {
    InterMoviePacing pacing(root());
    clearRooms(2);
    checks(pacing, 1);  // the second clear is counted now
    advanceSeconds(60);
    checks(pacing, 3);
    EXPECT_FALSE(requested());
    checks(pacing, 1);
    EXPECT_TRUE(requested());
}

// The early fifth check is not lost: at 59 seconds a sixth still fails, and at exactly 60 the
// seventh requests the video, so the limit is inclusive.
TEST_F(Pacing, AFifthCheckTooSoonWaitsForALaterOne) {
    InterMoviePacing pacing(root());
    clearRooms(2);
    checks(pacing, 5);
    EXPECT_FALSE(requested()) << "the fifth came within the minute";
    advanceSeconds(59);
    checks(pacing, 1);
    EXPECT_FALSE(requested());
    advanceSeconds(1);
    checks(pacing, 1);
    EXPECT_TRUE(requested());
}

// The minute starts when clearCntCalc counts the rooms at 30 seconds, so the request comes at 90
// on the clock.
TEST_F(Pacing, TwoRoomsClearedAtStartUpRunTheMinuteFromStartUp) {
    clearRooms(2);
    advanceSeconds(30);
    InterMoviePacing pacing(root());
    pacing.clearCntCalc();  // as the root does at start-up
    EXPECT_EQ(pacing.stageClearCnt(), 2);
    advanceSeconds(59);
    checks(pacing, 5);
    EXPECT_FALSE(requested());
    advanceSeconds(1);
    checks(pacing, 1);
    EXPECT_TRUE(requested());
}

TEST_F(Pacing, AStartedAdvertBeginsTheCountAgainAndAnEndedVideoTheMinute) {
    InterMoviePacing pacing(root());
    clearRooms(2);
    checks(pacing, 4);
    advanceSeconds(61);
    pacing.start(true);
    EXPECT_EQ(pacing.interCnt(), 0);
    // The value is in milliseconds, as it equals nowMs().
    EXPECT_EQ(pacing.interBackSec(), device().clock().nowMs());
    EXPECT_EQ(ads->count("clear"), 1) << "the interstitial's counters are cleared too";
    advanceSeconds(100);
    pacing.end();
    EXPECT_EQ(pacing.interBackSec(), device().clock().nowMs());
}

TEST_F(Pacing, TheCountOfClearedRoomsStopsAtTwo) {
    InterMoviePacing pacing(root());
    clearRooms(5);
    pacing.clearCntCalc();
    EXPECT_EQ(pacing.stageClearCnt(), 2);
}

struct ReviewCase {
    const char* name;
    int clearedRooms;
    bool gateOpen;
    bool expected;
};

class ReviewCheck : public Pacing, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewCheck, NeedsThreeClearedRoomsAndAnOpenGate) {
    clearRooms(GetParam().clearedRooms);
    ads->sinsa = GetParam().gateOpen;
    EXPECT_EQ(root().clearCntCheck(), GetParam().expected);
}

// Two against three rooms pins the threshold with the gate open, and five rooms with it shut show
// that clears alone do not suffice.
INSTANTIATE_TEST_SUITE_P(Cases, ReviewCheck,
                         ::testing::Values(ReviewCase{"twoRooms", 2, true, false},
                                           ReviewCase{"threeRooms", 3, true, true},
                                           ReviewCase{"gateShut", 5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pacing, WithoutAnAdManagerTheReviewCheckIsFalse) {
    // Rooms are cleared after this call because it replaces the root and its save data object.
    start();
    clearRooms(5);
    EXPECT_FALSE(root().clearCntCheck());
}

}  // namespace
