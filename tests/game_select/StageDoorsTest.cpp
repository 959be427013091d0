/*
 * Checks what the select screen's doors show for a stage's save status, how the building moves
 * between floors, and which presses leave the player where they are. Each test opens the screen
 * with openSelect, whose optional callback puts values into the save data or program state that
 * the doors must reflect once it returns. The tests then tap, drag or tick and read the result
 * back from the doors, the buttons and the scroll state. The building's height, the current floor
 * and the up and down buttons have to agree, so the movement tests compare several of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "Select/Door.h"
#include "Select/DoorSet.h"
#include "Select/StageDoors.h"
#include "SelectFixture.h"
#include "lib/Pro.h"
#include "runtime/ColorTransform.h"
#include "runtime/Stage.h"

namespace {

// One row of the status table. The marks are listed apart from the door's frame because several
// statuses share a frame and can differ in their marks alone.
struct DoorCase {
    const char* name;
    int status;         // the stage's status in the save data
    int shown;          // the door's frame
    bool tapMark;
    bool clearMark;
    double plateRed;    // the room plate's colour multiplier
};

// SelectTest is already a test fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class DoorStateTest : public SelectTest, public ::testing::WithParamInterface<DoorCase> {};

}  // namespace

TEST_P(DoorStateTest, EachStatusOfTheSaveDataShowsItsDoor) {
    const DoorCase& c = GetParam();
    // Stages are numbered through the floors, three rooms to each: floor 2, room 1 is (2 - 1) * 3
    // + 1 = 4. The room plate uses the same number as its frame.
    constexpr int kStage = 4;  // room 201
    openSelect([&] { root().saveData->setStagesStatus(kStage, c.status); });
    Door& door = *select().stageDoors().door(2, 1);
    EXPECT_EQ(door.currentStatus(), c.shown);
    EXPECT_EQ(door.currentFrame(), c.shown);
    EXPECT_EQ(door.tapMark()->visible(), c.tapMark);
    EXPECT_EQ(door.clearMark()->visible(), c.clearMark);
    EXPECT_NEAR(door.roomPlate()->colorTransform().redMultiplier, c.plateRed, 1e-9);
    // openCheck has to agree with the frame: just the locked row gives false, and a cleared room
    // can still be entered.
    EXPECT_EQ(select().stageDoors().openCheck(2, 1), c.shown == Door::DOOR_STATUS_IN_OK);
    EXPECT_EQ(door.roomPlate()->currentFrame(), kStage);
}

// The two middle rows expect the same picture, so a room entered but not cleared looks like one
// not yet entered. Clearing swaps the tap mark for the clear mark, and the locked row alone dims
// the plate.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DoorStateTest,
    ::testing::Values(DoorCase{"locked", PlayStatus::NOT_ENTER, Door::DOOR_STATUS_IN_NG, false, false, 0.7},
                      DoorCase{"open", PlayStatus::YET_ENTER, Door::DOOR_STATUS_IN_OK, true, false, 1},
                      DoorCase{"entered", PlayStatus::NOT_CLEAR, Door::DOOR_STATUS_IN_OK, true, false, 1},
                      DoorCase{"cleared", PlayStatus::CLEAR, Door::DOOR_STATUS_IN_OK, false, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectTest, AFirstStartShowsFloorOneWithOnlyRoom101Open) {
    openSelect();
    StageDoors& doors = select().stageDoors();
    EXPECT_EQ(doors.currentPage(), 1);
    EXPECT_EQ(doors.door(1, 1)->currentStatus(), Door::DOOR_STATUS_IN_OK);
    EXPECT_TRUE(doors.door(1, 1)->tapMark()->isPlaying());
    // The walk includes rooms 2 and 3 of the top floor, which have no door object; openCheck must
    // answer false for them as well.
    for (int floor = 1; floor <= StageDoors::DOOR_SET_LENGTH; ++floor) {
        for (int room = 1; room <= DoorSet::DOOR_LENGTH; ++room) {
            if (floor == 1 && room == 1) continue;
            EXPECT_FALSE(doors.openCheck(floor, room)) << floor << "0" << room;
        }
    }
    // Frame 3 is the disabled button and frame 1 the usable one: nothing lies below floor 1.
    EXPECT_EQ(doors.downButton()->currentFrame(), 3);
    EXPECT_EQ(doors.upButton()->currentFrame(), 1);
}

TEST_F(SelectTest, TheTopFloorHasOneWideDoorAndItsOtherRoomsNeverOpen) {
    openSelect([&] {
        // Stage 16 is (6 - 1) * 3 + 1, the first room of floor 6.
        for (int stage = 16; stage <= 16; ++stage) root().saveData->setStagesStatus(stage, PlayStatus::YET_ENTER);
    });
    DoorSet& top = select().stageDoors().doorSet(6);
    EXPECT_EQ(top.currentFrame(), 2);
    ASSERT_NE(top.door(1), nullptr);
    EXPECT_EQ(top.door(1)->name(), "bigDoor");
    EXPECT_EQ(top.door(1)->roomPlate()->currentFrame(), 16);
    EXPECT_EQ(top.door(2), nullptr);
    EXPECT_EQ(top.door(3), nullptr);
    EXPECT_TRUE(top.roomOpenFlgCheck(1));
    EXPECT_FALSE(top.roomOpenFlgCheck(2));
    EXPECT_FALSE(top.roomOpenFlgCheck(3));
}

TEST_F(SelectTest, TheBuildingShowsTheFloorLastPlayed) {
    openSelect([&] { root().pro->lastOpenPage = 4; });
    StageDoors& doors = select().stageDoors();
    EXPECT_EQ(doors.currentPage(), 4);
    // No tick has run since the opening, so the building must stand at its floor at once, without
    // a glide.
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), doors.doorPosY(4));
    EXPECT_EQ(doors.downButton()->currentFrame(), 1);
}

TEST_F(SelectTest, AForcedMoveShortensTheDistanceByAFifthEachFrameAndEndsOnTheFloor) {
    openSelect();
    StageDoors& doors = select().stageDoors();
    double target = doors.doorPosY(5);
    double distance = doors.doorGroup()->y() - target;
    int frames = 0;
    // Each call makes one step and returns true on the step that arrives. After n unfinished calls
    // the distance left is the first one times KYOUSEI_RATE to the power n. Such a series does not
    // reach zero by itself, so the last call must set the exact height.
    while (!doors.kyouseiDoorMove(5)) {
        distance *= StageDoors::KYOUSEI_RATE;
        EXPECT_NEAR(doors.doorGroup()->y() - target, distance, 1e-6);
        // Ends the test if the move does not arrive within 100 steps.
        ASSERT_LT(++frames, 100);
    }
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), target);
    EXPECT_EQ(doors.currentPage(), 5);
    // The arrival also stores the floor, which is where the next opening of the screen starts.
    EXPECT_EQ(root().pro->lastOpenPage, 5);
    EXPECT_FALSE(doors.isLoopFlg());
}

TEST_F(SelectTest, TheUpButtonGlidesTheBuildingOneFloorOverSixFrames) {
    openSelect([&] { root().pro->lastOpenPage = 3; });
    StageDoors& doors = select().stageDoors();
    double from = doors.doorGroup()->y();
    tapOn(*doors.upButton());
    // The page number changes with the tap, ahead of any movement.
    EXPECT_EQ(doors.currentPage(), 4);
    tick();  // the move is set up on the next frame
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), from);
    for (int n = 1; n <= StageDoors::MOVE_MAX_CNT; ++n) {
        tick();
        // The glide is linear: half the way is left after frame 3 and nothing after frame 6. The
        // 6.0 has to follow MOVE_MAX_CNT if that changes.
        double expected = doors.doorPosY(4) + (from - doors.doorPosY(4)) * (1 - n / 6.0);
        EXPECT_NEAR(doors.doorGroup()->y(), expected, 1e-6) << n;
    }
    EXPECT_EQ(doors.moveFlg(), StageDoors::MOVE_FLG_NONE);
}

// The finger pulls the building down from floor 5: on the way the top floor passing its place
// becomes the current one, and the up button is disabled at once.
TEST_F(SelectTest, ADragPastAFloorsPlaceMakesItCurrentAndRefreshesTheButtons) {
    openSelect([&] { root().pro->lastOpenPage = 5; });
    StageDoors& doors = select().stageDoors();
    ASSERT_EQ(doors.upButton()->currentFrame(), 1);
    const double x = 320, y = 400;
    device().press(x, y);
    bool sawTop = false;
    // At most 30 steps of 12 make 360 of travel. The loop stops at the step that changes the
    // floor, so the checks below see the buttons in that same frame.
    for (int n = 1; n <= 30 && !sawTop; ++n) {
        device().move(x, y + n * 12);
        tick();
        sawTop = doors.currentPage() == StageDoors::DOOR_SET_LENGTH;
    }
    ASSERT_TRUE(sawTop);
    EXPECT_EQ(doors.upButton()->currentFrame(), 3);
    EXPECT_EQ(doors.downButton()->currentFrame(), 1);
    const double top = doors.doorPosY(StageDoors::DOOR_SET_LENGTH);
    // A higher floor has a larger y. The building may be at most half a floor's spacing from the
    // top floor's place, with 1 to spare.
    EXPECT_LE(std::abs(doors.doorGroup()->y() - top), (top - doors.doorPosY(5)) / 2 + 1);
    device().release(x, y + 360);
}

TEST_F(SelectTest, ATapOnALockedDoorEntersNoRoom) {
    openSelect();
    tapOn(*select().stageDoors().door(1, 2));
    // 48 ticks are two seconds at 24 a second, long enough for an accepted tap to show in the
    // scroll state.
    tick(48);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_STAGE_WAIT);
    EXPECT_EQ(select().stageDoors().door(1, 2)->currentStatus(), Door::DOOR_STATUS_IN_NG);
}

// Room 202, the last to open, answers a tap on its locked door with a speech bubble that shows
// while it plays; the other locked doors say nothing.
TEST_F(SelectTest, TheLockedMiddleDoorOfFloorTwoSpeaksForAWhile) {
    openSelect();
    DoorSet& floor2 = select().stageDoors().doorSet(2);
    tapOn(*select().stageDoors().door(2, 1));
    tick();
    EXPECT_FALSE(floor2.fukidashi()->visible());
    tapOn(*select().stageDoors().door(2, 2));
    tick();
    EXPECT_TRUE(floor2.fukidashi()->visible());
    EXPECT_TRUE(floor2.fukidashi()->isPlaying());
    tick(40);
    EXPECT_FALSE(floor2.fukidashi()->visible());
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_STAGE_WAIT);
    EXPECT_FALSE(select().stageDoors().doorSet(1).fukidashi()->visible());
}

TEST_F(SelectTest, ADragOverAnOpenDoorEntersNoRoom) {
    openSelect();
    rt::Rectangle box = select().stageDoors().door(1, 1)->getBounds(&device().stage());
    double x = box.x + box.width / 2, y = box.y + box.height / 2;
    // Press, move and release follow without a tick between them, so it is the movement of 30 and
    // not the length of the press that keeps this from being a tap.
    device().press(x, y);
    device().move(x, y - 30);
    device().release(x, y - 30);
    tick(48);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_STAGE_WAIT);
}

TEST_F(SelectTest, APressHeldTooLongEntersNoRoom) {
    openSelect();
    rt::Rectangle box = select().stageDoors().door(1, 1)->getBounds(&device().stage());
    double x = box.x + box.width / 2, y = box.y + box.height / 2;
    // The finger stays on one point, so here the length of the press is the only difference from a
    // tap.
    device().press(x, y);
    tick(6);  // a quarter of a second
    device().release(x, y);
    tick(48);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_STAGE_WAIT);
}
