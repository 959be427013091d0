/*
 * Plays questions of the game through the fixture's play() and checks what the stage and the start
 * animation of the returned scene do with them. The zone tests read the first frame of a room, the
 * zoom tests drive the change to a closer view, and the capture tests draw a region of the room
 * into a bitmap. No test waits for real time: frames advance by direct calls of the play loop, so
 * each expectation belongs to an exact step number.
 */
#include "Game/StageControll.h"
#include "Game/StartAnim.h"
#include "GamePlayFixture.h"
#include "lib/Pro.h"
#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "runtime/TextField.h"

namespace {

// One question and the zones expected in it. goalFrame is compared only when zoom is true, so the
// 0 in the other rows carries no meaning.
struct ZoneCase {
    int question;
    bool hit;
    bool sub;
    bool zoom;
    bool capture;
    int goalFrame;
};

class StageZonesTest : public GamePlayTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(StageZonesTest, ReadsTheZonesOfTheFirstFrame) {
    const ZoneCase& c = GetParam();
    auto scene = play(c.question);
    StageControll& stage = *scene->stageBase;
    EXPECT_EQ(stage.checkHitZone(), c.hit);
    EXPECT_EQ(stage.isHitZoneSub(), c.sub);
    EXPECT_EQ(stage.checkZoomZone(), c.zoom);
    EXPECT_EQ(stage.captureMC() != nullptr, c.capture);
    if (c.zoom) {
        EXPECT_EQ(stage.changeGoalFrame, c.goalFrame);
        ASSERT_TRUE(stage.eyeIcon());
        EXPECT_TRUE(stage.eyeIcon()->visible());
    }
    // A room may lack some of these zones, so a null one is skipped. Those that exist must be
    // hidden, as they mark areas and are not part of the picture.
    for (const auto& zone : {stage.hitZoneMC(), stage.hitZoneSubMC(), stage.zoomZoneMC()}) {
        if (zone) {
            EXPECT_FALSE(zone->visible()) << zone->name() << " is never seen";
        }
    }
}

// The goal frame follows the zoom zone's name: the plain name in question 2 leads to frame 2, the
// suffix in question 4 to frame 3.
INSTANTIATE_TEST_SUITE_P(Pictures, StageZonesTest,
                         ::testing::Values(ZoneCase{1, true, true, false, true, 0},   // direct zones
                                           ZoneCase{2, true, false, true, false, 2},  // "zoomZone": frame 2
                                           ZoneCase{3, true, false, false, true, 0},  // zones in inHitZone
                                           ZoneCase{4, true, true, true, false, 3},   // "zoomZone_3"
                                           ZoneCase{5, true, true, false, false, 0}));

using StageZoomTest = GamePlayTest;

// The change takes 24 steps. The cover gains 1/12 of its opacity per step, so it stands at 11/12
// after step 11 and the view is swapped on step 12. It is hidden again on step 24, the same step
// that calls the callback once.
TEST_F(StageZoomTest, FadesThroughBlackAndJumpsOnFrameTwelveToTheNextFramesZones) {
    auto scene = play(2);
    StageControll& stage = *scene->stageBase;
    auto cover = stage.getChildByName("antenFilter");
    int ended = 0;
    stage.nextRoomSet([&] { ++ended; });
    for (int f = 1; f <= 11; ++f) stage._play_loop();
    EXPECT_EQ(stage.currentStageMC->currentFrame(), 1);
    EXPECT_NEAR(cover->alpha(), 11.0 / 12, 1e-9);
    EXPECT_TRUE(stage.checkZoomZone());
    stage._play_loop();  // frame 12: the jump
    EXPECT_EQ(stage.currentStageMC->currentFrame(), 2);
    EXPECT_FALSE(stage.checkZoomZone());
    EXPECT_FALSE(stage.eyeIcon()) << "a closer view without a zoom zone has no eye icon";
    ASSERT_TRUE(stage.checkHitZone());
    EXPECT_DOUBLE_EQ(stage.hitZoneMC()->x(), 470);
    for (int f = 13; f <= 23; ++f) stage._play_loop();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(cover->visible());
    stage._play_loop();  // frame 24
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(cover->visible());
    EXPECT_EQ(stage.changeFlg, StageControll::CHANGE_NONE);
}

TEST_F(StageZoomTest, ACloserViewWithoutASubZoneHasNone) {
    auto scene = play(4);
    StageControll& stage = *scene->stageBase;
    ASSERT_TRUE(stage.isHitZoneSub());
    // A null callback is allowed: the 24 steps below run through the point where it would be
    // called.
    stage.nextRoomSet(nullptr);
    for (int f = 1; f <= 24; ++f) stage._play_loop();
    EXPECT_EQ(stage.currentStageMC->currentFrame(), 3);
    EXPECT_TRUE(stage.checkHitZone());
    // The first view did have a sub zone, so this shows that the zones are looked up afresh after
    // the jump and not kept from the old frame.
    EXPECT_FALSE(stage.isHitZoneSub());
    EXPECT_DOUBLE_EQ(stage.hitZoneMC()->x(), 200);
}

struct CaptureCase {
    int question;
    bool sub;
    int width, height;
    std::uint32_t centreColour;
};

class StageCaptureTest : public GamePlayTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(StageCaptureTest, DrawsTheRegionIntoAnOpaquePicture) {
    const CaptureCase& c = GetParam();
    auto scene = play(c.question);
    StageControll& stage = *scene->stageBase;
    // The results are dropped on purpose. Asking for a zone is what selects the region that
    // answerBitCapture() draws, which is why question 5 gives 120 by 80 after the sub zone and 100
    // by 100 after the hit zone.
    if (c.sub)
        stage.hitZoneSubMC();
    else
        stage.hitZoneMC();
    auto picture = stage.answerBitCapture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), c.width);
    EXPECT_EQ(picture->height(), c.height);
    EXPECT_FALSE(picture->transparent());
    EXPECT_EQ(picture->getPixel(c.width / 2, c.height / 2), c.centreColour);
}

INSTANTIATE_TEST_SUITE_P(Regions, StageCaptureTest,
                         ::testing::Values(
                             // a capture area wins over the zone tested: x 430-600, y 480-680
                             CaptureCase{1, true, 170, 200, 0xD8283A},
                             // without one, the sub zone that was tested: x 400-520, y 600-680
                             CaptureCase{5, true, 120, 80, 0xC9483B},
                             // or the hit zone: x 100-200, y 300-400
                             CaptureCase{5, false, 100, 100, 0xD9C7A3}));

using StartAnimTest = GamePlayTest;

TEST_F(StartAnimTest, ShowsTheRoomsCardAndEndsOnItsLastFrame) {
    auto scene = play(4);
    ASSERT_TRUE(scene->startAnimation);
    StartAnim& anim = *scene->startAnimation;
    EXPECT_EQ(anim.currentFrame(), 1);
    EXPECT_DOUBLE_EQ(anim.x(), 320);
    EXPECT_DOUBLE_EQ(anim.y(), 551);
    auto logo = rt::as<rt::MovieClip>(anim.getChildByName("logo"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->currentFrame(), 2);
    auto roomNo = rt::as<rt::TextField>(logo->getChildByName("roomNo"));
    ASSERT_TRUE(roomNo);
    EXPECT_EQ(roomNo->text(), "102号室");
    // The loop method returns false 87 times while the animation goes from frame 1 to frame 88,
    // then true. One more call must still return true.
    int steps = 0;
    while (!anim._play_loop_flg()) ++steps;
    EXPECT_EQ(steps, 87);
    EXPECT_EQ(anim.currentFrame(), 88);
    EXPECT_TRUE(anim._play_loop_flg());
    EXPECT_TRUE(anim.tentouSEFlg);
}

}  // namespace
