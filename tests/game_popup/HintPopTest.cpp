/*
 * Checks the hint popup, which shows one of three pages: no video ready, a video offered, or the
 * hint itself. The page depends on whether the hint of the current question is already unlocked in
 * the save data and whether a video is available. Most tests use the fixture's video object and
 * end the video by hand; the last group plays one through the game's own mediation with the server
 * running. In both, only a video watched to its end stores the unlock and turns the page.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PopupFixture.h"
#include "Popup/HintPop.h"
#include "Popup/PopupParts.h"
#include "Popup/PopupText.h"
#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "platform/video/VideoPlayer.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"

namespace {

class HintPopTest : public PopupTest {
protected:
    explicit HintPopTest(Server server = Server::None) : PopupTest(server) {}

    // A new popup for each opening, as the game screen makes it.
    std::shared_ptr<HintPop> openHint() {
        // The popup is local and each lambda holds its own shared pointer to it. A host therefore
        // keeps stepping the popup it was made for, even after another opening has replaced the
        // scene member.
        auto popup = std::make_shared<HintPop>();
        scene = host(popup);
        scene->open = [popup](BasePopup::CloseFunc f) { popup->_set(std::move(f)); };
        scene->step = [popup] { return popup->play_loop_flg(); };
        scene->reserve();
        tick();
        return popup;
    }
    // The frame of textMC is the page number, so it can be compared directly with the FRAME
    // constants.
    int page(const HintPop& popup) const { return popup.textMC->currentFrame(); }
    // The path is looked up at the moment of the tap and must exist on the page now shown, since
    // the result is used without a null check.
    void tapPart(const HintPop& popup, const char* path) {
        tapOn(*popupPart<rt::DisplayObject>(popup.textMC.get(), path));
    }

    std::shared_ptr<PopupHost> scene;
};

// Availability matters at the opening, so the change is tested with a second popup.
TEST_F(HintPopTest, OffersTheVideoOrSaysThereIsNone) {
    video.available = false;
    EXPECT_EQ(page(*openHint()), HintPop::FRAME_NG_PLAY_DOUGA);
    video.available = true;
    EXPECT_EQ(page(*openHint()), HintPop::FRAME_OK_PLAY_DOUGA) << "a later opening offers the video once one is ready";
}

TEST_F(HintPopTest, OnlyAnEarnedRewardUnlocksTheHintOfThisQuestion) {
    Pro::currentStageNo = 2;
    auto popup = openHint();
    // The popup takes no presses while it opens; eight ticks bring it to rest.
    tick(8);
    tapPart(*popup, "toPlay");
    ASSERT_EQ(video.plays, 1);
    video.finish(false);
    EXPECT_EQ(page(*popup), HintPop::FRAME_OK_PLAY_DOUGA) << "a video closed early leaves the offer";
    EXPECT_FALSE(root().saveData->getHintData(2));
    tapPart(*popup, "toPlay");
    ASSERT_EQ(video.plays, 2) << "a second attempt can be made";
    video.finish(true);
    EXPECT_EQ(page(*popup), HintPop::FRAME_VIEW_HINT);
    EXPECT_TRUE(root().saveData->getHintData(2));
    // The unlock is stored under the question's number, so the neighbours 1 and 3 must stay
    // locked.
    EXPECT_FALSE(root().saveData->getHintData(1));
    EXPECT_FALSE(root().saveData->getHintData(3));
    auto hint = popupPart<rt::TextField>(popup->textMC.get(), "hintText");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text().find('<'), std::string::npos) << "no markup is shown";
    EXPECT_EQ(hint->text(), PopupText::withoutColour(root().pro->currentStartHint()));
}

TEST_F(HintPopTest, AnUnlockedHintIsShownAtOnceAndTheVideoNeverOfferedAgain) {
    Pro::currentStageNo = 4;
    root().saveData->setHintData(4);
    auto popup = openHint();
    EXPECT_EQ(page(*popup), HintPop::FRAME_VIEW_HINT);
    EXPECT_TRUE(popup->zurashiFlg);
    EXPECT_EQ(video.plays, 0);
}

TEST_F(HintPopTest, TheHintMovesUpByHalfOfWhatItGrew) {
    // A fresh copy of the pages gives the position and height as drawn, untouched by the popup's
    // own placement.
    auto drawn = rt::Library::shared().createAs<rt::MovieClip>("HintPages");
    drawn->gotoAndStop(HintPop::FRAME_VIEW_HINT);
    auto placed = popupPart<rt::TextField>(drawn.get(), "hintText");
    Pro::currentStageNo = 1;
    root().saveData->setHintData(1);
    auto popup = openHint();
    auto hint = popupPart<rt::TextField>(popup->textMC.get(), "hintText");
    ASSERT_TRUE(hint && placed);
    // If the field is drawn 30 high and the text needs 90, it has grown by 60 and moves up by 30,
    // which keeps its middle in place. Both heights are cut to whole pixels first, while the
    // division by 2.0 keeps a half.
    int grown = static_cast<int>(hint->textHeight()) - static_cast<int>(placed->height());
    ASSERT_GT(grown, 0) << "the hint is longer than the one line drawn";
    EXPECT_DOUBLE_EQ(hint->y(), placed->y() - grown / 2.0);
    // Entering the page again must not add a second shift to the first.
    popup->textMC->gotoAndStop(HintPop::FRAME_VIEW_HINT);
    EXPECT_DOUBLE_EQ(hint->y(), placed->y() - grown / 2.0) << "placed once per opening";
}

TEST_F(HintPopTest, CloseIsRefusedWhileOpeningAndTakenAtRest) {
    video.available = false;
    auto popup = openHint();
    auto close = popupPart<rt::DisplayObject>(popup.get(), "animIn/toClose");
    // Only one tick has passed since the opening was reserved, so this press must leave the state
    // as it is.
    tapOn(*close);
    EXPECT_EQ(popup->popStat, BasePopup::STAT_OPENING);
    tick(8);
    tapOn(*close);
    EXPECT_EQ(popup->popStat, BasePopup::STAT_CLOSING);
    tick(5);
    EXPECT_EQ(scene->closes, 1);
}

// The game's own mediation, its settings from the application server: a simulated network plays
// a video of about five seconds, during which the game is suspended.
class HintPopVideoTest : public HintPopTest {
protected:
    HintPopVideoTest() : HintPopTest(Server::Running) {}

    SceneVideos& videos() const { return *root().videoRewards; }
    // Returns true only if the video both started and ended within the limit. While it plays,
    // chudanFlg must be 1, and the callers check that it is 0 again afterwards.
    bool playThrough(const HintPop& popup, bool closeEarly) {
        tapPart(popup, "toPlay");
        if (!videos().isVideoPlaying()) return false;
        EXPECT_EQ(root().chudanFlg, 1) << "the game waits behind the video";
        if (closeEarly) {
            tick();
            tap(platform::VideoPlayer::kCloseX, platform::VideoPlayer::kCloseY);
        }
        return runUntil([&] { return !videos().isVideoPlaying(); }, 24 * 10);
    }
};

TEST_F(HintPopVideoTest, OnlyAVideoWatchedToItsEndUnlocksTheHint) {
    ASSERT_TRUE(runUntil([&] { return videos().isAdAvailable(); }, 24 * 10)) << "the networks have videos";
    Pro::currentStageNo = 3;
    auto popup = openHint();
    ASSERT_EQ(page(*popup), HintPop::FRAME_OK_PLAY_DOUGA);
    tick(8);
    ASSERT_TRUE(playThrough(*popup, true));
    EXPECT_EQ(root().chudanFlg, 0) << "the game goes on after the video";
    EXPECT_EQ(page(*popup), HintPop::FRAME_OK_PLAY_DOUGA);
    EXPECT_FALSE(root().saveData->getHintData(3));
    // A second attempt needs a video to be ready again, so the test waits before pressing play.
    ASSERT_TRUE(runUntil([&] { return videos().isAdAvailable(); }, 24 * 10));
    ASSERT_TRUE(playThrough(*popup, false));
    EXPECT_EQ(page(*popup), HintPop::FRAME_VIEW_HINT);
    EXPECT_TRUE(root().saveData->getHintData(3));
    EXPECT_EQ(root().chudanFlg, 0);
}

// Declining must lead to the same closing state as the close button and start no video.
TEST_F(HintPopTest, DecliningClosesLikeTheCloseButton) {
    auto popup = openHint();
    tick(8);
    tapPart(*popup, "toNoPlay");
    EXPECT_EQ(popup->popStat, BasePopup::STAT_CLOSING);
    EXPECT_EQ(video.plays, 0);
}

}  // namespace
