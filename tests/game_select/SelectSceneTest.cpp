/*
 * Checks how the select scene turns stored progress into what the player sees and may do: door
 * states and their opening show, the header's counts, moves between building and plates, the
 * ending button and the popups offered. The scene takes its progress when it is built, so each
 * test prepares the save data and the shared Pro fields first and changes scene afterwards. Tests
 * of the door animations count frames from the scene's first running frame, the others wait until
 * the loading cover is gone. References to doors and views belong to one visit and are fetched
 * again after a scene change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ConstTables/EndStatus.h"
#include "ConstTables/PlayStatus.h"
#include "SaveDataManager.h"
#include "Select/Door.h"
#include "Select/EriaItem.h"
#include "Select/EriaScroll.h"
#include "Select/Header.h"
#include "Select/RoomThumbnail.h"
#include "Select/StageDoors.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "SelectFixture.h"
#include "lib/Pro.h"
#include "runtime/ColorTransform.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "system/input/MyScroll.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

// Progress as the game screen leaves it after room `stage` was played.
void backFromRoom(Main& root, int stage) {
    // Both fields have to be set before the scene change, because the door is already shown open
    // on the scene's first running frame.
    root.pro->lastInStage = stage;
    root.pro->currentSceneNo = root.pro->sceneNoGame;
}

}  // namespace

TEST_F(SelectTest, ARoomLeftUnclearedShowsOpenAndClosesAfterTwelveFrames) {
    startAtTitle();
    backFromRoom(root(), 1);
    // toSelect() would also wait for the loading cover to go, and by then part of the door's
    // countdown would be over.
    root().sceneController->toScene(SceneKind::named(SelectScene::CLASS_NAME), false);
    // The scene's first frames run under the transition: count from its start.
    while (runningScene() != SelectScene::CLASS_NAME) tick();
    Door& door = *select().stageDoors().door(1, 1);
    EXPECT_EQ(door.currentStatus(), Door::DOOR_STATUS_OPEN);
    ASSERT_NE(door.interior(), nullptr);
    EXPECT_EQ(door.interior()->currentFrame(), 1);
    // Behind it, a small view of the room's own picture.
    auto view = rt::as<rt::Bitmap>(door.interior()->getChildByName("roomPicture"));
    ASSERT_NE(view, nullptr);
    // Compared by pointer: while the door holds the picture, asking for it again yields the same
    // object.
    EXPECT_EQ(view->bitmapData(), RoomThumbnail::of(1));
    EXPECT_NE(view->bitmapData(), RoomThumbnail::of(2));
    // The extra frame is slack; a cleared room's door is found closed after the wait alone.
    tick(SelectScene::DOOR_CLOSE_ACTION_WAIT + 1);
    EXPECT_EQ(door.currentStatus(), Door::DOOR_STATUS_IN_OK);
    EXPECT_TRUE(door.tapMark()->visible());
    EXPECT_FALSE(door.clearMark()->visible());
}

// The views are kept compressed between showings: a view nobody shows any more holds no pixels,
// and the next asked for is decoded to the same picture.
TEST_F(SelectTest, ARoomsViewComesBackTheSameAfterNobodyShowedIt) {
    startAtTitle();
    std::shared_ptr<rt::BitmapData> shown = RoomThumbnail::of(3);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(RoomThumbnail::of(3), shown);
    std::vector<std::uint32_t> pixels;
    // Every third pixel in both directions is enough of a sample, about a ninth of the picture.
    for (int y = 0; y < shown->height(); y += 3)
        for (int x = 0; x < shown->width(); x += 3) pixels.push_back(shown->getPixel32(x, y));
    std::weak_ptr<rt::BitmapData> released = shown;
    shown.reset();
    // The test held the last reference. Had a cache or another owner kept the bitmap alive, the
    // second request would prove nothing about decoding.
    EXPECT_TRUE(released.expired());

    std::shared_ptr<rt::BitmapData> again = RoomThumbnail::of(3);
    ASSERT_NE(again, nullptr);
    // Stops on a wrong width, because the running index below pairs up samples only if the rows
    // are as long as before and are walked in the same order.
    ASSERT_EQ(again->width(), int(std::ceil(Main::stageWidth * RoomThumbnail::SCALE)));
    std::size_t i = 0, differing = 0;
    for (int y = 0; y < again->height(); y += 3)
        for (int x = 0; x < again->width(); x += 3) {
            // The top byte is alpha. Opaque pixels must agree in full, others in alpha only:
            // 0xFF102030 against 0xFF102031 counts as a difference, 0x80102030 against 0x80112030
            // does not.
            const std::uint32_t before = pixels[i++], after = again->getPixel32(x, y);
            // (Half-covered edge pixels may round a step apart through the unpremultiplied PNG.)
            if (before >> 24 == 0xFF ? before != after : before >> 24 != after >> 24) ++differing;
        }
    EXPECT_EQ(differing, 0u);
}

TEST_F(SelectTest, AfterAClearedRoomItsDoorClosesWithTheClearMarkAndTheNextDoorBrightens) {
    startAtTitle();
    clearStage(1);
    // Room 2 has not been entered yet; building the scene moves it on to NOT_CLEAR, as checked
    // below.
    root().saveData->setStagesStatus(2, PlayStatus::YET_ENTER);
    backFromRoom(root(), 1);
    // The flag and the room number together ask for the opening show of door 2.
    root().pro->nextOpenFlg = true;
    root().pro->nextStageNo = 2;
    root().sceneController->toScene(SceneKind::named(SelectScene::CLASS_NAME), false);
    while (runningScene() != SelectScene::CLASS_NAME) tick();

    SelectScene& scene = select();
    Door& left = *scene.stageDoors().door(1, 1);
    Door& opened = *scene.stageDoors().door(1, 2);
    EXPECT_EQ(scene.selectStat(), SelectScene::SELECT_STAT_AUTO_NEXT);
    EXPECT_EQ(left.currentStatus(), Door::DOOR_STATUS_OPEN);
    EXPECT_NEAR(opened.colorTransform().redMultiplier, 0.3, 1e-9);  // dark since the build
    // The new status is stored when the show begins, not when it ends, while the door is still
    // dark.
    EXPECT_EQ(root().saveData->getStagesStatus(2), PlayStatus::NOT_CLEAR);
    // The doors are not registered yet, but the page buttons already show floor 1.
    EXPECT_EQ(scene.stageDoors().downButton()->currentFrame(), 3);

    tick(SelectScene::DOOR_CLOSE_ACTION_WAIT);
    EXPECT_EQ(left.currentStatus(), Door::DOOR_STATUS_IN_OK);
    EXPECT_TRUE(left.clearMark()->visible());
    EXPECT_GE(left.clearMark()->currentFrame(), 2);
    // The two marks exclude each other here: a cleared room shows the clear mark, an enterable
    // uncleared one the tap mark.
    EXPECT_FALSE(left.tapMark()->visible());

    // Floor 1 is in place: 24 arrival frames, 4 of waiting, then 14 steps of brightening.
    tick(SelectScene::DOOR_OPEN_ACTION_WAIT - SelectScene::DOOR_OPEN_ACTION_WAIT_OK_OPEN);
    EXPECT_NEAR(opened.colorTransform().redMultiplier, 0.3, 1e-9);
    EXPECT_FALSE(opened.tapMark()->visible());
    // Going from 0.3 to 1 in 14 steps is 0.05 a step on average. The door takes its tap mark once
    // it is fully bright.
    tick(Door::OPENING_WAIT + 14 + 1);
    EXPECT_NEAR(opened.colorTransform().redMultiplier, 1, 1e-9);
    EXPECT_TRUE(opened.tapMark()->visible());
    EXPECT_EQ(scene.selectStat(), SelectScene::SELECT_STAT_AUTO_NEXT);
    // The scene stays in its automatic state for a further wait after the door is bright. Only
    // then is the request flag dropped and the building's loop switched on.
    tick(SelectScene::DOOR_OPEN_ACTION_WAIT);
    EXPECT_EQ(scene.selectStat(), SelectScene::SELECT_STAT_IDLE);
    EXPECT_FALSE(root().pro->nextOpenFlg);
    EXPECT_TRUE(scene.stageDoors().isLoopFlg());

    // The opening shows once: the next build has the door plainly enterable.
    root().pro->nextOpenFlg = true;
    toSelect();
    EXPECT_EQ(select().selectStat(), SelectScene::SELECT_STAT_NORMAL);
    EXPECT_FALSE(root().pro->nextOpenFlg);
    EXPECT_NEAR(select().stageDoors().door(1, 2)->colorTransform().redMultiplier, 1, 1e-9);
}

// Room 103 cleared opens 201, a floor up: the building glides there before the door brightens.
TEST_F(SelectTest, TheNewDoorOfAnotherFloorIsBroughtIntoViewFirst) {
    startAtTitle();
    // Three rooms make a floor, so rooms 1 to 3 fill floor 1 and room 4 is door (2, 1).
    for (int stage = 1; stage <= 3; ++stage) clearStage(stage);
    root().saveData->setStagesStatus(4, PlayStatus::YET_ENTER);
    backFromRoom(root(), 3);
    // Puts the building at floor 1, so that the new door on floor 2 needs a glide.
    root().pro->lastOpenPage = 1;
    root().pro->nextOpenFlg = true;
    root().pro->nextStageNo = 4;
    root().sceneController->toScene(SceneKind::named(SelectScene::CLASS_NAME), false);
    while (runningScene() != SelectScene::CLASS_NAME) tick();

    StageDoors& doors = select().stageDoors();
    const double from = doors.doorGroup()->y();
    tick(SelectScene::DOOR_CLOSE_ACTION_WAIT);
    EXPECT_TRUE(doors.door(1, 3)->clearMark()->visible());
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), from);  // it waits for the door to close
    // One frame after the close wait the page has already changed, although the building has only
    // begun to move.
    tick();
    EXPECT_EQ(doors.currentPage(), 2);
    EXPECT_EQ(root().pro->lastOpenPage, 2);
    // Each step keeps the fraction KYOUSEI_RATE of the remaining distance. With 400 to go and a
    // rate of 0.8, the first step would leave 320.
    EXPECT_NEAR(doors.doorGroup()->y() - doors.doorPosY(2), (from - doors.doorPosY(2)) * StageDoors::KYOUSEI_RATE, 1e-6);
    // The limit turns a show that never ends into a failed check instead of an endless loop.
    for (int n = 0; n < 120 && select().selectStat() != SelectScene::SELECT_STAT_IDLE; ++n) tick();
    EXPECT_EQ(select().selectStat(), SelectScene::SELECT_STAT_IDLE);
    // Exact equality is meant: shrinking the distance by a rate would leave a remainder, so the
    // glide has to finish by landing on the floor's position.
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), doors.doorPosY(2));
    EXPECT_TRUE(doors.door(2, 1)->tapMark()->visible());
    EXPECT_NEAR(doors.door(2, 1)->colorTransform().redMultiplier, 1, 1e-9);
}

TEST_F(SelectTest, TheHeaderCountsSolvedQuestionsOutOfAll) {
    openSelect([&] { clearStage(1); });
    // The header counts questions, not rooms, so one cleared room adds as many as it contains.
    int firstRoom = root().pro->getStageCnt(1);
    EXPECT_EQ(select().header().currentClear()->text(), std::to_string(firstRoom));
    EXPECT_EQ(select().header().maxClear()->text(), std::to_string(root().pro->questionLength));
}

TEST_F(SelectTest, EnteringARoomFadesToItsPlatesAndThePlateStartsItsQuestion) {
    openSelect();
    tapOn(*select().stageDoors().door(1, 1));
    tick(2);
    EXPECT_EQ(select().stageDoors().door(1, 1)->currentStatus(), Door::DOOR_STATUS_OPEN);
    // The room is remembered on entering, which is what lets a later visit show its door open.
    EXPECT_EQ(root().pro->lastInStage, 1);
    // Allows for the open door's wait and then the fade to the plates.
    tick(SelectScene::DOOR_CLOSE_ACTION_WAIT + 12);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_ERIA_WAIT);
    EXPECT_FALSE(select().stageDoors().visible());
    EXPECT_FALSE(select().header().toKeyword()->visible());

    tapOn(*select().eriaScroll().selectErias(1));
    tick(2);
    // currentStageNo holds a question number in spite of its name. Plate 1 of room 1 must give the
    // room's first question.
    EXPECT_EQ(Pro::currentStageNo, root().pro->idToNextStageNo(1));
}

TEST_F(SelectTest, AnOpenDoorOffTheCentredFloorGlidesIntoPlaceBeforeItOpens) {
    // With three rooms to a floor, door 1 of floor 3 is (3 - 1) * 3 + 1 = 7.
    constexpr int kRoom301 = 7;
    openSelect([&] {
        root().saveData->setStagesStatus(kRoom301, PlayStatus::YET_ENTER);
        root().pro->lastOpenPage = 2;  // floor 3 shows above it
    });
    StageDoors& doors = select().stageDoors();
    Door& door = *doors.door(3, 1);
    tapOn(door);
    tick();
    // The page switches at once, while the door opens only when the building has arrived.
    EXPECT_EQ(doors.currentPage(), 3);
    EXPECT_NE(door.currentStatus(), Door::DOOR_STATUS_OPEN);  // still on its way
    for (int n = 0; n < 60 && door.currentStatus() != Door::DOOR_STATUS_OPEN; ++n) tick();
    EXPECT_EQ(door.currentStatus(), Door::DOOR_STATUS_OPEN);
    EXPECT_DOUBLE_EQ(doors.doorGroup()->y(), doors.doorPosY(3));
    EXPECT_EQ(root().pro->lastInStage, kRoom301);
}

TEST_F(SelectTest, TheBackButtonLeavesForTheTitleOnlyFromTheBuilding) {
    openSelect();
    tapOn(*select().stageDoors().door(1, 1));
    tick(30);
    // Must hold before the button is tapped, since the same button leaves for the title when the
    // building is showing.
    ASSERT_EQ(select().scrollStat(), SelectScene::SCROLL_ERIA_WAIT);
    tapOn(*select().header().toStageBack());
    tick(24);
    EXPECT_EQ(runningScene(), SelectScene::CLASS_NAME);
    EXPECT_EQ(select().scrollStat(), SelectScene::SCROLL_STAGE_WAIT);
    EXPECT_TRUE(select().stageDoors().visible());
    tapOn(*select().header().toStageBack());
    EXPECT_TRUE(runUntilStarted("TitleScene"));
}

TEST_F(SelectTest, TheEndingIsOfferedOnceEveryQuestionIsSolved) {
    openSelect([&] {
        for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) clearStage(stage);
    });
    tick(2);
    EXPECT_EQ(select().openPopNo(), SelectScene::POP_TO_ENDINGGO);
    EXPECT_EQ(select().selectStat(), SelectScene::SELECT_STAT_IDLE);
    // Solving everything does not reveal the button yet; here the ending is offered by the popup
    // alone.
    EXPECT_FALSE(select().stageDoors().toEnding()->visible());
}

TEST_F(SelectTest, OnceTheEndingWasSeenItsButtonReplaysItAndNothingIsOffered) {
    openSelect([&] {
        for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) clearStage(stage);
        // A stored ending replaces the offer with the button, though every question is solved just
        // as in the test before.
        root().saveData->setEndingData(EndStatus::ENDING_ONE);
        // Makes the scene believe it was reached from the ending, which decides where the building
        // stands.
        root().pro->currentSceneNo = root().pro->sceneNoEnd;
    });
    tick(2);
    EXPECT_EQ(select().openPopNo(), BaseScene::POP_NO_NONE);
    StageDoors& doors = select().stageDoors();
    ASSERT_TRUE(doors.toEnding()->visible());
    // Back from the ending, the building is at the top of its range: the button is in view.
    rt::Rectangle box = doors.toEnding()->getBounds(&device().stage());
    EXPECT_GT(box.y, 0);
    tapOn(*doors.toEnding());
    // The flag is set by the tap, before the ending scene starts.
    EXPECT_TRUE(root().pro->directEndingFlg);
    ASSERT_TRUE(runUntilStarted("EndingScene"));

    // Closed early, the ending returns here, with the building at the top again.
    device().key("Escape");
    ASSERT_TRUE(runUntilStarted(SelectScene::CLASS_NAME));
    StageDoors& again = select().stageDoors();
    // The group moves down to bring upper floors into view, so its largest y is the top of the
    // building.
    EXPECT_DOUBLE_EQ(again.doorGroup()->y(), again.scroller()->MAX_Y);
    EXPECT_TRUE(again.toEnding()->visible());
    EXPECT_EQ(select().openPopNo(), BaseScene::POP_NO_NONE);
}

// One row of conditions for the review request. `reviewKey` is the value stored under "review": 0
// while unanswered, 1 once answered.
struct ReviewCase {
    const char* name;
    bool gateOpen;
    int clearedRooms;
    int reviewKey;
    bool offered;
};

class SelectReviewTest : public SelectTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(SelectReviewTest, TheReviewRequestNeedsTheGateThreeClearedRoomsAndNoAnswerYet) {
    const ReviewCase& c = GetParam();
    openSelect([&] {
        // The gate is set along with the rest of the progress, before the select scene is built.
        ads->sinsa = c.gateOpen;
        for (int stage = 1; stage <= c.clearedRooms; ++stage) clearStage(stage);
        root().so->data["review"] = c.reviewKey;
    });
    tick(2);
    // Compared as a truth value, so a row that expects no offer fails only on the review popup
    // itself.
    EXPECT_EQ(select().openPopNo() == SelectScene::POP_TO_REVIEW, c.offered);
}

// The last three rows each change one condition of the first, so a failure points at the condition
// that was ignored.
INSTANTIATE_TEST_SUITE_P(Cases, SelectReviewTest,
                         ::testing::Values(ReviewCase{"three_rooms", true, 3, 0, true},
                                           ReviewCase{"two_rooms", true, 2, 0, false},
                                           ReviewCase{"gate_shut", false, 3, 0, false},
                                           ReviewCase{"already_answered", true, 3, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectTest, TheKeywordIntroductionOpensOnceForTheFirstUnreadKeyword) {
    openSelect([&] { root().saveData->setWordData(1); });
    EXPECT_TRUE(select().header().newMark()->visible());
    tick(2);
    EXPECT_EQ(select().openPopNo(), SelectScene::POP_TO_KEYWORD_COMMENT);
    // Opening the introduction stores 1. The value 2, which other tests preset to keep it away,
    // stands for an introduction already seen.
    EXPECT_EQ(root().so->data.get("begginWord").toInt(), 1);
}
