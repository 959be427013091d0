/*
 * Plays single rooms frame by frame and checks taps, zooming, popups, saved progress, scene
 * changes, layout and keys. A typical test starts a question with play, gets past the animation
 * and the question popup with toPlaying, taps a spot, confirms it and runs frames until the
 * verdict shows. Because play puts the scene straight onto the root, the controller's start class
 * stays empty until a button or key asks for a change. Exact frame counts are used where timing is
 * the point, bounded loops where only the outcome matters.
 */
#include "ConstTables/PlayStatus.h"
#include "Game/StageControll.h"
#include "Game/StartAnim.h"
#include "runtime/Cast.h"
#include "GamePlayFixture.h"
#include "Popup/AnswerPop.h"
#include "Popup/HintPop.h"
#include "Popup/PopupParts.h"
#include "Popup/QuistionPop.h"
#include "SaveDataManager.h"
#include "Game/Header.h"
#include "lib/SoundMaster.h"
#include "runtime/TextField.h"
#include <algorithm>
#include "lib/Pro.h"
#include "system/scene/SceneController.h"

namespace {

using GameSceneTest = GamePlayTest;

TEST_F(GameSceneTest, EnteringRaisesTheQuestionAndItsRoomToNotClear) {
    auto scene = play(2);
    EXPECT_EQ(eriasStatus(2), PlayStatus::NOT_CLEAR);
    EXPECT_EQ(stagesStatus(1), PlayStatus::NOT_CLEAR);
    EXPECT_EQ(scene->playStat, GameScene::STAT_BEGGIN);
    EXPECT_EQ(root().pro->currentSceneNo, root().pro->sceneNoGame);
}

TEST_F(GameSceneTest, TheQuestionPopupOpensOnlyAfterTheStartAnimation) {
    auto scene = play(1);
    // After 80 frames the start animation is still running; the 10 frames further down carry it
    // past its end.
    tick(80);
    EXPECT_FALSE(scene->quistionPop);
    tapStage(320, 560);
    EXPECT_FALSE(scene->tapMark->visible()) << "the animation on top keeps presses from the picture";
    tick(10);
    EXPECT_EQ(scene->playStat, GameScene::STAT_PLAYING);
    EXPECT_TRUE(scene->quistionPop);
    // Control passes from the animation to the picture: one stops taking presses and the other
    // starts.
    EXPECT_TRUE(scene->toTapStage->mouseEnabled());
    EXPECT_FALSE(scene->startAnimation->mouseEnabled());
}

TEST_F(GameSceneTest, AQuestionInTheSameRoomOpensItsPopupAtOnce) {
    play(1);
    // Questions 1 and 2 share a room. Passing false skips IDReset, so the room still counts as
    // entered and no start animation is made.
    auto next = play(2, false);
    EXPECT_FALSE(next->startAnimation);
    tick();
    EXPECT_TRUE(next->quistionPop);
}

// One tap on the picture of a question and the verdict it should get. The point is in stage
// coordinates, and what is shown when the check fails.
struct SpotCase {
    const char* what;
    int question;
    double x, y;
    bool correct;
};

// Joins the game fixture with gtest's parameter interface; each case gets a fixture, and so a
// game, of its own.
class GameJudgeTest : public GamePlayTest, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(GameJudgeTest, JudgesTheConfirmedSpot) {
    const SpotCase& c = GetParam();
    auto scene = play(c.question);
    toPlaying(*scene);
    tapStage(c.x, c.y);
    ASSERT_TRUE(scene->toAnswer->visible());
    tapOn(*scene->toAnswer);
    tick();
    // The verdict is there one frame after the confirm, long before the popup shows it. The
    // picture stops taking presses at the same time, so the spot cannot move during the wait.
    EXPECT_EQ(scene->collectFlg, c.correct) << c.what;
    EXPECT_EQ(scene->tapMark->currentFrame(), GameScene::TAP_MARK_ANSWERED);
    EXPECT_TRUE(scene->tapTenmetsu->visible()) << "the mark blinks";
    EXPECT_FALSE(scene->toTapStage->mouseEnabled());
}

// Either zone makes an answer correct, and the hit zone's edge at x 580 belongs to it. At 639 the
// press lies outside the tap rectangle, so the verdict is taken from the spot after it was moved
// back to the edge.
INSTANTIATE_TEST_SUITE_P(
    Spots, GameJudgeTest,
    ::testing::Values(SpotCase{"in the hit zone", 1, 540, 600, true},
                      SpotCase{"on the hit zone's right edge", 1, 580, 560, true},
                      SpotCase{"just past the sub zone's edge", 1, 542, 700, false},
                      SpotCase{"in the sub zone only", 1, 470, 780, true}, SpotCase{"a miss", 1, 150, 300, false},
                      SpotCase{"in a holder's hit zone, clamped to the tap rectangle", 3, 639, 500, true},
                      SpotCase{"a room whose first frame's hit zone is far", 2, 320, 700, false}));

TEST_F(GameSceneTest, APressOutsideTheTapRectangleGoesToItsEdge) {
    auto scene = play(1);
    toPlaying(*scene);
    // The point is too far left and too high, so both coordinates are clamped. While the press is
    // held the answer button takes no presses; it can be used only after the release.
    device().press(2, 186);
    EXPECT_DOUBLE_EQ(scene->tapMark->x(), scene->tapLeft);
    EXPECT_DOUBLE_EQ(scene->tapMark->y(), scene->tapTop);
    EXPECT_FALSE(scene->toAnswer->mouseEnabled());
    device().release(2, 186);
    EXPECT_TRUE(scene->toAnswer->visible());
    EXPECT_GT(scene->tapLeft, 0);
    EXPECT_LT(scene->tapRight, 640);
}

TEST_F(GameSceneTest, SlidingOffTheTapAreaCountsAsARelease) {
    auto scene = play(1);
    toPlaying(*scene);
    device().press(300, 500);
    EXPECT_FALSE(scene->toAnswer->visible());
    device().move(320, 520);
    EXPECT_DOUBLE_EQ(scene->tapMark->x(), 320);
    // Leaving the tap area ends the press without a release from the device. The mark stays at the
    // bottom edge, since 1060 is below the tap rectangle.
    device().move(320, 1060);  // off the picture, onto the music button's row
    EXPECT_TRUE(scene->toAnswer->visible());
    EXPECT_DOUBLE_EQ(scene->tapMark->y(), scene->tapBottom);
}

TEST_F(GameSceneTest, TheAnswerPopupOpensThirtySixFramesAfterTheAnswer) {
    auto scene = play(1);
    toPlaying(*scene);
    tapStage(540, 600);
    tapOn(*scene->toAnswer);
    // One frame takes up the tap and 35 of the 36 wait frames pass, so the popup has to be still
    // closed here and open one frame later.
    tick(1 + 35);
    EXPECT_FALSE(scene->answerPop);
    EXPECT_TRUE(scene->answerWaitFlg);
    tick();
    ASSERT_TRUE(scene->answerPop);
    EXPECT_TRUE(scene->answerPop->visible());
    EXPECT_TRUE(scene->answerPop->collectFlg);
    EXPECT_FALSE(scene->tapMark->visible());
}

TEST_F(GameSceneTest, AHintOpenedDuringTheWaitDelaysTheVerdictUntilItCloses) {
    auto scene = play(1);
    toPlaying(*scene);
    tapStage(540, 600);
    tapOn(*scene->toAnswer);
    tick();
    tapOn(*scene->header->toHint);
    // 40 frames are more than the 36 of the wait, so without the hint the answer popup would be
    // open by now.
    tick(40);
    ASSERT_TRUE(scene->hintPop);
    EXPECT_FALSE(scene->answerPop);
    auto close = popupPart<rt::DisplayObject>(scene->hintPop.get(), "animIn/toClose");
    ASSERT_TRUE(close);
    tapOn(*close);
    // The verdict is held back, not lost: once the hint is gone the answer popup opens by itself
    // with the same result.
    for (int i = 0; i < 60 && !scene->answerPop; ++i) tick();
    EXPECT_FALSE(scene->hintPop);
    ASSERT_TRUE(scene->answerPop);
    EXPECT_TRUE(scene->answerPop->collectFlg);
}

TEST_F(GameSceneTest, ACorrectAnswerSavesProgressWhenTheAnswerPopupOpens) {
    auto scene = play(1);
    toPlaying(*scene);
    tapStage(540, 600);
    tapOn(*scene->toAnswer);
    tick(1 + 35);
    // The verdict is known at this point, but saving is tied to the popup opening, one frame
    // later.
    EXPECT_EQ(eriasStatus(1), PlayStatus::NOT_CLEAR) << "nothing is saved before the popup opens";
    tick();
    EXPECT_EQ(eriasStatus(1), PlayStatus::CLEAR);
    // Clearing question 1 opens question 2 for entry. The room itself stays at NOT_CLEAR because
    // it still has questions left.
    EXPECT_EQ(eriasStatus(2), PlayStatus::YET_ENTER);
    EXPECT_EQ(stagesStatus(1), PlayStatus::NOT_CLEAR);
    EXPECT_FALSE(scene->nextStageIDFlg);
}

TEST_F(GameSceneTest, AMissSavesNothing) {
    auto scene = play(1);
    toPlaying(*scene);
    tapStage(150, 300);
    answerAndWait(*scene);
    ASSERT_TRUE(scene->answerPop);
    EXPECT_EQ(eriasStatus(1), PlayStatus::NOT_CLEAR);
    // Question 2 keeps its untouched status, so a miss does not open the next question.
    EXPECT_EQ(eriasStatus(2), PlayStatus::NOT_ENTER);
}

TEST_F(GameSceneTest, TheRoomsLastQuestionClearsItOpensTheNextRoomAndEarnsItsKeyword) {
    // Question 3 is the last of room 1. One correct answer therefore moves four saved values:
    // question 3 and room 1 become clear, and room 2 and its first question, 4, become open for
    // entry.
    auto scene = play(3);
    toPlaying(*scene);
    tapStage(610, 500);
    answerAndWait(*scene);
    ASSERT_TRUE(scene->answerPop);
    EXPECT_EQ(eriasStatus(3), PlayStatus::CLEAR);
    EXPECT_EQ(stagesStatus(1), PlayStatus::CLEAR);
    EXPECT_EQ(stagesStatus(2), PlayStatus::YET_ENTER);
    EXPECT_EQ(eriasStatus(4), PlayStatus::YET_ENTER);
    EXPECT_TRUE(scene->nextStageIDFlg);
    EXPECT_EQ(root().pro->nextStageNo, 2);
    EXPECT_EQ(root().saveData->getWordData(1), PlayStatus::WORD_GOT) << "1_3 earns the keyword 合鍵";
    // With no question left in the room, notNextFlg tells the popup that there is nothing to go on
    // to here.
    EXPECT_TRUE(scene->answerPop->notNextFlg);
    EXPECT_TRUE(scene->answerPop->wordNewFlg);
}

TEST_F(GameSceneTest, ReplayingAClearedQuestionLowersNothing) {
    auto first = play(3);
    toPlaying(*first);
    tapStage(610, 500);
    answerAndWait(*first);
    // The same root is used, so the saved progress carries over. Entering normally raises a
    // question to NOT_CLEAR, and this must not pull a CLEAR back down.
    auto again = play(3);
    EXPECT_EQ(eriasStatus(3), PlayStatus::CLEAR);
    EXPECT_EQ(stagesStatus(1), PlayStatus::CLEAR);
    toPlaying(*again);
    tapStage(610, 500);
    answerAndWait(*again);
    EXPECT_FALSE(again->answerPop->wordNewFlg) << "the keyword is held already";
}

TEST_F(GameSceneTest, ZoomingLeavesNoMarkUntilTheNextTapAndReadsTheCloserView) {
    auto scene = play(2);
    toPlaying(*scene);
    // This spot in question 2 is a zoom point, not an answer, so the button and the mark switch to
    // their zoom frames.
    tapStage(310, 405);
    EXPECT_TRUE(scene->zoomFlg);
    EXPECT_EQ(scene->toAnswer->currentFrame(), GameScene::ANSWER_BUTTON_ZOOM);
    EXPECT_EQ(scene->tapMark->currentFrame(), GameScene::TAP_MARK_ZOOM);
    EXPECT_FALSE(scene->stageBase->eyeIcon()->visible());
    tapOn(*scene->toAnswer);
    tick();
    // Confirming a zoom hides the mark and the button and blocks presses until the picture has
    // changed, so no spot from the old view can be answered in the new one.
    EXPECT_FALSE(scene->toAnswer->visible());
    EXPECT_FALSE(scene->tapMark->visible());
    EXPECT_FALSE(scene->toTapStage->mouseEnabled());
    tick(24);
    EXPECT_TRUE(scene->toTapStage->mouseEnabled());
    // Frame 2 of the room's picture is the closer view, and spots are judged against that frame
    // from here on.
    EXPECT_EQ(scene->stageBase->currentStageMC->currentFrame(), 2);
    tapStage(310, 405);  // the old zoom spot: an ordinary answer now
    EXPECT_FALSE(scene->zoomFlg);
    EXPECT_EQ(scene->toAnswer->currentFrame(), GameScene::ANSWER_BUTTON_ANSWER);
    tapStage(470, 710);
    answerAndWait(*scene);
    EXPECT_TRUE(scene->collectFlg);
}

// One way out of the answer popup: the tap that brings the verdict, the button to press, and the
// scene and question expected afterwards.
struct LeaveCase {
    const char* what;
    int question;
    double x, y;
    const char* button;
    const char* scene;
    int questionAfter;
};

class GameLeaveTest : public GamePlayTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GameLeaveTest, TheAnswerPopupsButtonsLeaveTheScene) {
    const LeaveCase& c = GetParam();
    auto scene = play(c.question);
    toPlaying(*scene);
    tapStage(c.x, c.y);
    answerAndWait(*scene);
    tapAnswerButton(*scene, c.button);
    runChange();
    EXPECT_EQ(root().sceneController->getStartClass().name(), c.scene) << c.what;
    EXPECT_EQ(Pro::currentStageNo, c.questionAfter) << c.what;
    if (auto next = rt::as<GameScene>(root().sceneController->getStartScene())) {
        EXPECT_FALSE(next->startAnimation) << "the same room: no start animation";
        EXPECT_EQ(next->currentStageNo, c.questionAfter);
    }
}

// The same button, toNext, moves from question 1 to 2 after a correct answer but stays on 1 after
// a miss. Leaving by toSelect keeps the question number.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GameLeaveTest,
    ::testing::Values(LeaveCase{"next after a correct answer", 1, 540, 600, "toNext", "GameScene", 2},
                      LeaveCase{"retry after a miss", 1, 150, 300, "toNext", "GameScene", 1},
                      LeaveCase{"back to select after a miss", 1, 150, 300, "toSelect", "SelectScene", 1}));

TEST_F(GameSceneTest, BackToSelectAfterOpeningARoomMarksItsDoorToOpen) {
    auto scene = play(3);
    toPlaying(*scene);
    tapStage(610, 500);
    answerAndWait(*scene);
    // With no further question in the room, the popup's next button leads back to select.
    tapAnswerButton(*scene, "toNext");
    runChange();
    EXPECT_EQ(root().sceneController->getStartClass().name(), "SelectScene");
    // This flag is how the select screen learns that a new room was opened; it is set on the way
    // back from question 3, which opens room 2.
    EXPECT_TRUE(root().pro->nextOpenFlg);
}

TEST_F(GameSceneTest, TheHeadersButtonsOpenTheQuestionAndTheHint) {
    auto scene = play(1);
    toPlaying(*scene);
    tapOn(*scene->header->toHint);
    tick();
    EXPECT_TRUE(scene->hintPop);
    EXPECT_FALSE(scene->quistionPop);
    // The hint is still open, so this request is dropped and not kept for later.
    tapOn(*scene->header->toQuestion);
    tick();
    EXPECT_FALSE(scene->quistionPop) << "a popup asked for while another is open never opens";
}

TEST_F(GameSceneTest, TheMusicButtonStepsToTheNextTrackAndShowsItsNumber) {
    auto scene = play(1);
    toPlaying(*scene);
    ASSERT_TRUE(scene->bgmNo);
    EXPECT_EQ(scene->bgmNo->text(), "1");
    // No tick is made between the tap and the checks: the number and the track have to change with
    // the tap itself.
    tapOn(*scene->changeBGM);
    EXPECT_EQ(scene->bgmNo->text(), "2");
    EXPECT_EQ(root().soundMaster->currentNo(), 2);
}

TEST_F(GameSceneTest, TheFlickerSoundsOnceOnTheStepFromFrame78To79) {
    auto scene = play(1);
    auto chika = [this] {
        auto now = effectsSounding();
        return std::find(now.begin(), now.end(), SoundMaster::SE_CHIKACHIKA) != now.end();
    };
    // The animation starts on frame 1, so 77 steps bring it to 78, one step before the sound.
    tick(77);  // the animation on frame 78
    EXPECT_EQ(scene->startAnimation->currentFrame(), 78);
    EXPECT_FALSE(chika());
    tick();
    EXPECT_TRUE(chika());
    // Stopping the effect first means that anything heard in the next 12 frames would be a second
    // start, not the rest of the first one.
    root().soundMaster->stopSEAll();
    tick(12);
    EXPECT_FALSE(chika());
}

// A device profile and the y positions expected for the header, the answer button and the picture
// on it.
struct DisplayCase {
    const char* device;
    double headerY;
    double answerY;
    double stageY;
};

class GameDisplayTest : public GamePlayTest, public ::testing::WithParamInterface<DisplayCase> {
protected:
    // gtest sets the parameter before it builds the fixture, so GetParam can already be used here
    // to pick the device.
    GameDisplayTest() : GamePlayTest(GetParam().device) {}
};

// The header goes up by the top margin (at most 80); the picture is fitted to the bottom margin
// by moving the answer button down, or the picture up when the margin is too small.
TEST_P(GameDisplayTest, FitsTheScreenToTheDisplay) {
    const DisplayCase& c = GetParam();
    auto scene = play(1);
    EXPECT_DOUBLE_EQ(scene->header->y(), c.headerY);
    EXPECT_DOUBLE_EQ(scene->toAnswer->y(), c.answerY);
    EXPECT_DOUBLE_EQ(scene->stageBase->y(), c.stageY);
    // The tap area moves with the picture: with the picture at -5 it stands at 555, so a tap still
    // meets the spot that is drawn there.
    EXPECT_DOUBLE_EQ(scene->toTapStage->y(), 560 + c.stageY);
}

// On android the header moves by the full margin of 9, while on ios the margin of 133 is cut to
// 80. There the button goes from 980 to 1046.5 and the picture stays at 0.
INSTANTIATE_TEST_SUITE_P(Devices, GameDisplayTest,
                         ::testing::Values(DisplayCase{"windows", 0, 980, -5},    // no margin
                                           DisplayCase{"android", -9, 980, -5},   // 9 < the gap of 11
                                           DisplayCase{"ios", -80, 1046.5, 0}));  // 133: header capped

// ---- Keys ----

TEST_F(GameSceneTest, ArrowKeysMoveTheMarkByEightOrThirtyTwoPoints) {
    auto scene = play(1);
    toPlaying(*scene);
    tapStage(300, 500);
    device().key("Right");
    EXPECT_DOUBLE_EQ(scene->tapMark->x(), 308);
    // The second argument turns on the large step: 500 + 32 gives 532, and the plain Up later
    // takes 8 off again, to 524.
    device().key("Down", true);
    EXPECT_DOUBLE_EQ(scene->tapMark->y(), 532);
    device().key("Left");
    device().key("Up");
    EXPECT_DOUBLE_EQ(scene->tapMark->x(), 300);
    EXPECT_DOUBLE_EQ(scene->tapMark->y(), 524);
    EXPECT_TRUE(scene->toAnswer->visible());
    // 40 large steps come to 1280 points, twice the width of the picture, so the mark is sure to
    // reach the left edge.
    for (int i = 0; i < 40; ++i) device().key("Left", true);
    EXPECT_DOUBLE_EQ(scene->tapMark->x(), scene->tapLeft) << "the keys keep the mark on the picture";
}

TEST_F(GameSceneTest, EnterConfirmsTheSpotAndArrowsStopDuringTheWait) {
    auto scene = play(1);
    toPlaying(*scene);
    tapStage(540, 600);
    device().key("Enter");
    tick();
    EXPECT_TRUE(scene->answerWaitFlg);
    EXPECT_TRUE(scene->collectFlg);
    // A plain step would put the mark at 532; it has to stay at 540 because the spot is already
    // being judged.
    device().key("Left");
    EXPECT_DOUBLE_EQ(scene->tapMark->x(), 540);
}

TEST_F(GameSceneTest, SpaceDoesNothingBeforeTheMarkIsPlaced) {
    auto scene = play(1);
    toPlaying(*scene);
    // Without a placed mark there is no spot to confirm, so no wait may start.
    device().key("Space");
    tick();
    EXPECT_FALSE(scene->answerWaitFlg);
}

TEST_F(GameSceneTest, EscapeClosesTheQuestionPopupThenLeavesTheRoom) {
    auto scene = play(1);
    // The popup is opened by hand here instead of with toPlaying, because closing it with the key
    // is what is tested.
    for (int i = 0; i < 120 && !scene->quistionPop; ++i) tick();
    tick(10);
    device().key("Escape");
    for (int i = 0; i < 60 && scene->quistionPop; ++i) tick();
    EXPECT_FALSE(scene->quistionPop);
    // The first Escape is used up by the popup, so no scene change has been asked for yet.
    EXPECT_EQ(root().sceneController->getStartClass().name(), "");
    device().key("Escape");
    runChange();
    EXPECT_EQ(root().sceneController->getStartClass().name(), "SelectScene");
}

// A tap that leads to a result, and whether leaving from that result should mark a newly opened
// room.
struct EscapeCase {
    const char* what;
    int question;
    double x, y;
    bool nextOpened;
};

class GameEscapeTest : public GamePlayTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(GameEscapeTest, EscapeOnTheAnswerPopupGoesBackToSelectOnceItsButtonsTakePresses) {
    const EscapeCase& c = GetParam();
    auto scene = play(c.question);
    toPlaying(*scene);
    tapStage(c.x, c.y);
    answerAndWait(*scene);
    // Pressed as soon as the popup is open, while the result is still being shown; this Escape
    // must have no effect.
    device().key("Escape");
    runChange();
    EXPECT_EQ(root().sceneController->getStartClass().name(), "") << "the result is still coming in";
    // Escape is tried again after each frame, and the loop ends as soon as a change is under way.
    // The bound of 200 keeps a popup that never accepts the key from hanging the test.
    for (int i = 0; i < 200 && root().sceneController->getStartClass().name().empty(); ++i) {
        tick();
        device().key("Escape");
    }
    runChange();
    EXPECT_EQ(root().sceneController->getStartClass().name(), "SelectScene") << c.what;
    EXPECT_EQ(root().pro->nextOpenFlg, c.nextOpened) << c.what;
}

// Question 3 is the last of its room, so only that case expects nextOpenFlg to be set.
INSTANTIATE_TEST_SUITE_P(Results, GameEscapeTest,
                         ::testing::Values(EscapeCase{"after a miss", 1, 150, 300, false},
                                           EscapeCase{"after a clear that opened the next room", 3, 610, 500, true}));

TEST_F(GameSceneTest, ArrowKeysDoNothingWhileAPopupIsOpen) {
    auto scene = play(1);
    for (int i = 0; i < 120 && !scene->quistionPop; ++i) tick();
    // These frames let the popup settle, so the key meets a popup that is fully open. The key must
    // neither place a mark on the picture behind it nor close it.
    tick(10);
    device().key("Down");
    tick();
    EXPECT_FALSE(scene->tapMark->visible());
    EXPECT_TRUE(scene->quistionPop);
}

}  // namespace
