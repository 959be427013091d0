/*
 * Runs the popups built on TimelinePopup through shared checks of parking, opening, dimmer, sounds
 * and closing, then tests the close modes and two popups' own behaviour. A TimelineCase says how
 * to make and open a popup and what it should show and play; SetUp turns it into a hosted popup
 * above a clickable square. Tests reserve the popup, tick through its frames and compare its
 * state, the host's notices and the clicks that got through to the square. ClosingTest reuses that
 * setup for the popups that notify only when the closing ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "EndingScene.h"
#include "Popup/EndPop.h"
#include "Popup/KeyWordComment.h"
#include "Popup/LineAtPop.h"
#include "Popup/PopupParts.h"
#include "Popup/QuistionPop.h"
#include "Popup/ReviewPop.h"
#include "Popup/SharePop.h"
#include "lib/Pro.h"
#include "runtime/TextField.h"
#include "system/input/DummySprite.h"
#include "system/input/MyClickManager.h"
#include "system/scene/SceneController.h"
#include "system/scene/SceneKind.h"

namespace {

// What differs between the popups under the shared tests. An empty sound list means that no effect
// may be sounding at that moment, not that the check is skipped.
struct TimelineCase {
    const char* name;
    std::function<std::shared_ptr<TimelinePopup>()> make;
    std::function<void(TimelinePopup&, BasePopup::CloseFunc)> open;
    // The dimmer's opacity once the popup is at rest.
    double dimmerAlpha;
    // True when the dimmer's opacity grows with the opening frames; false when it has its full
    // value from the first one.
    bool fades;
    std::vector<std::string> openSound;
    std::vector<std::string> closeSound;  // of the close button on the first page
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

// A case for the popup class P, opened by `open` (each popup's _set takes its own arguments).
template <class P>
TimelineCase timelineCase(const char* name, void (*open)(P&, BasePopup::CloseFunc), double dimmerAlpha, bool fades,
                          std::vector<std::string> openSound, std::vector<std::string> closeSound) {
    // The cast to P holds because make in the same case creates a P. Callers must name P
    // themselves: it cannot be deduced from a lambda, which turns into the plain function pointer
    // only once the parameter type is known.
    return {name,
            [] { return std::make_shared<P>(); },
            [open](TimelinePopup& p, BasePopup::CloseFunc f) { open(static_cast<P&>(p), std::move(f)); },
            dimmerAlpha,
            fades,
            std::move(openSound),
            std::move(closeSound)};
}

// The order matters: kClosedAtTheEnd takes its cases from the first three entries by index, so a
// popup with another way of closing must not be put among them.
const TimelineCase kTimelinePopups[] = {
    timelineCase<QuistionPop>("QuistionPop", [](QuistionPop& p, BasePopup::CloseFunc f) { p._set(std::move(f)); }, 0.4,
                              true, {"pi_se"}, {"enter_se"}),
    timelineCase<KeyWordComment>("KeyWordComment",
                                 [](KeyWordComment& p, BasePopup::CloseFunc f) { p._set(std::move(f)); }, 0.8, true,
                                 {"pi_se"}, {"enter_se"}),
    timelineCase<EndPop>("EndPop", [](EndPop& p, BasePopup::CloseFunc f) { p._set(std::move(f)); }, 0.8, true,
                         {"pi_se"}, {"enter_se"}),
    timelineCase<LineAtPop>("LineAtPop", [](LineAtPop& p, BasePopup::CloseFunc f) { p._set(std::move(f)); }, 0.4, false,
                            {"enter_se"}, {"pi_se"}),
    timelineCase<SharePop>("SharePop", [](SharePop& p, BasePopup::CloseFunc f) { p._set(std::move(f), nullptr, "x"); },
                           0.4, false, {"enter_se"}, {"pi_se"}),
    // The review request has no opening sound; it closes on its last page only.
    timelineCase<ReviewPop>("ReviewPop", [](ReviewPop& p, BasePopup::CloseFunc f) { p._set(std::move(f)); }, 0.4, true,
                            {}, {}),
};

class TimelinePopupTest : public PopupTest, public ::testing::WithParamInterface<TimelineCase> {
protected:
    void SetUp() override {
        popup = GetParam().make();
        scene = host(popup);
        beneath = std::make_shared<rt::Sprite>();
        beneath->graphics().beginFill(0x808080);
        beneath->graphics().drawRect(0, 0, 30, 30);
        beneath->graphics().endFill();
        // Index 0 places the square under whatever the host adds later, the popup included. It
        // covers 30 x 30 from the corner, so a tap at (15, 15) lands on its centre.
        scene->addChildAt(beneath, 0);
        root().myClickManager->addEventListener(beneath.get(), [this](rt::Event&) { ++beneathClicks; });
        scene->open = [this](BasePopup::CloseFunc f) { GetParam().open(*popup, std::move(f)); };
        scene->step = [this] { return popup->play_loop_flg(); };
    }

    std::shared_ptr<TimelinePopup> popup;
    std::shared_ptr<PopupHost> scene;
    std::shared_ptr<rt::Sprite> beneath;
    int beneathClicks = 0;
};

TEST_P(TimelinePopupTest, IsParkedUntilOpenedAndRestsOnFrameEight) {
    EXPECT_FALSE(popup->visible());
    EXPECT_EQ(popup->x(), BasePopup::PARK_X);
    tap(15, 15);
    EXPECT_EQ(beneathClicks, 1) << "a parked popup takes no presses";
    scene->reserve();
    // One pass of the loop consumes the reservation and opens the popup, which still stands on
    // openFrame afterwards. That leaves stopFrame - openFrame ticks to the rest frame.
    tick();
    EXPECT_TRUE(popup->visible());
    EXPECT_EQ(popup->x(), 0);
    EXPECT_EQ(popup->popStat, BasePopup::STAT_OPENING);
    EXPECT_EQ(popup->currentFrame(), popup->openFrame);
    tick(popup->stopFrame - popup->openFrame);
    EXPECT_EQ(popup->currentFrame(), 8);
    EXPECT_EQ(popup->popStat, BasePopup::STAT_IDLE);
    tick(3);
    EXPECT_EQ(popup->currentFrame(), 8) << "the rest frame holds";
}

TEST_P(TimelinePopupTest, TheDimmerFadesWithTheOpeningOnlyWhereItShould) {
    scene->reserve();
    tick();
    ASSERT_TRUE(popup->dummySprite);
    double base = GetParam().dimmerAlpha;
    EXPECT_DOUBLE_EQ(popup->dummySprite->baseAlpha(), base);
    // The rest frame is 8, so a fading dimmer has the share frame / 8 of its full value: with a
    // base of 0.8, frame 2 would give 0.2. A dimmer that does not fade is expected at its base
    // already.
    double expected = GetParam().fades ? base * popup->currentFrame() / 8 : base;
    EXPECT_NEAR(popup->dummySprite->alpha(), expected, 1e-9);
    tick(8);
    EXPECT_NEAR(popup->dummySprite->alpha(), base, 1e-9);
}

TEST_P(TimelinePopupTest, APressOnTheDimmerNeverReachesTheSceneBeneath) {
    scene->reserve();
    tick(8);
    // The first tap would hit the square if the dimmer let it through; the second tries the far
    // end of the screen. Neither may close the popup.
    tap(15, 15);
    tap(15, 1100);
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_EQ(scene->closes, 0);
}

TEST_P(TimelinePopupTest, PlaysItsOpeningAndClosingSounds) {
    scene->reserve();
    tick();
    // Read right after the opening tick, while the effect is still sounding.
    EXPECT_EQ(effectsSounding(), GetParam().openSound);
    tick(8);
    auto close = popupPart<rt::DisplayObject>(popup.get(), "animIn/toClose");
    if (!close) return;  // the review request closes on its last page only
    // Clears what is left of the opening sound, so that the comparison below sees the closing
    // sound alone.
    quiet();
    tapOn(*close);
    EXPECT_EQ(effectsSounding(), GetParam().closeSound);
}

INSTANTIATE_TEST_SUITE_P(Popups, TimelinePopupTest, ::testing::ValuesIn(kTimelinePopups),
                         [](const ::testing::TestParamInfo<TimelineCase>& info) {
                             return std::string(info.param.name);
                         });

// The popups whose close button is taken at any time and tell their owner at the end.
const TimelineCase kClosedAtTheEnd[] = {kTimelinePopups[0], kTimelinePopups[1], kTimelinePopups[2]};

// Only for popups that have toClose on their first page, since closeButton dereferences the part
// without a check.
class ClosingTest : public TimelinePopupTest {
protected:
    rt::DisplayObject& closeButton() { return *popupPart<rt::DisplayObject>(popup.get(), "animIn/toClose"); }
};

TEST_P(ClosingTest, TheCloseFunctionIsCalledOnceAtTheEndEvenWhenPressedTwice) {
    scene->reserve();
    tick(8);
    tapOn(closeButton());
    EXPECT_EQ(popup->popStat, BasePopup::STAT_CLOSING);
    tick(2);
    tapOn(closeButton());
    EXPECT_EQ(popup->currentFrame(), popup->closeFrame) << "a second press restarts the closing";
    // Counted from the second press, this stops one tick short of the end. If the closing ran from
    // frame 10 to 18, seven ticks would bring no notice and the eighth would bring the only one.
    tick(popup->endFrame - popup->closeFrame - 1);
    EXPECT_EQ(scene->closes, 0);
    tick();
    EXPECT_EQ(scene->closes, 1);
    EXPECT_FALSE(popup->visible());
    EXPECT_NEAR(popup->dummySprite->alpha(), 0, 1e-9) << "the dimmer has faded out";
    // Further ticks must not repeat the notice.
    tick(5);
    EXPECT_EQ(scene->closes, 1);
}

TEST_P(ClosingTest, CloseIsTakenWhileOpening) {
    scene->reserve();
    // The second tick leaves the popup still opening, and the press must turn it straight to
    // closing.
    tick(2);
    tapOn(closeButton());
    EXPECT_EQ(popup->popStat, BasePopup::STAT_CLOSING);
}

TEST_P(ClosingTest, ReopeningRegistersTheButtonsAfresh) {
    auto& clicks = *root().myClickManager;
    for (int opening = 1; opening <= 2; ++opening) {
        scene->reserve();
        tick(8);
        // Asserted before the tap, so a button left unregistered on the second opening is reported
        // as such and not as a missing notice.
        ASSERT_TRUE(clicks.hitCheck(&closeButton())) << "opening " << opening;
        tapOn(closeButton());
        tick(popup->endFrame - popup->closeFrame);
        EXPECT_EQ(scene->closes, opening);
        EXPECT_FALSE(clicks.hitCheck(&closeButton())) << "the record goes with the closing";
    }
    EXPECT_EQ(popup->initializeFlg, 1);
}

INSTANTIATE_TEST_SUITE_P(Popups, ClosingTest, ::testing::ValuesIn(kClosedAtTheEnd),
                         [](const ::testing::TestParamInfo<TimelineCase>& info) {
                             return std::string(info.param.name);
                         });

// Calls _set and closeSet directly, without a host or ticks, so each change seen comes from the
// call just made.
class CloseSetTest : public PopupTest {
protected:
    std::shared_ptr<QuistionPop> popup = std::make_shared<QuistionPop>();
    int calls = 0;
};

TEST_F(CloseSetTest, NotifyingOnlyKeepsTheFunctionForTheHidingClose) {
    popup->_set([this] { ++calls; });
    // This mode notifies but neither hides the popup nor drops the function, so the hiding close
    // that follows can call it again. The count goes 1, 2 and then stays at 2, because that close
    // forgets the function.
    popup->closeSet(BasePopup::CLOSE_FUNC_ONLY);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(popup->visible());
    popup->closeSet(BasePopup::CLOSE_FUNC_START);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(popup->visible());
    popup->closeSet(BasePopup::CLOSE_FUNC_START);
    EXPECT_EQ(calls, 2) << "the function is forgotten once called by a hiding close";
}

TEST_F(CloseSetTest, StoppingHidesWithoutNotifying) {
    popup->_set([this] { ++calls; });
    // The function is dropped uncalled, so a later close has nothing left to notify.
    popup->closeSet(BasePopup::CLOSE_FUNC_STOP);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(popup->visible());
    EXPECT_FALSE(popup->hasCloseFunc());
}

TEST_F(CloseSetTest, RemovingTakesTheDimmerAwayAndLetsGoOfTheRoot) {
    // No _set is needed here: from construction the dimmer is both a child and the hit area, and
    // _remove has to undo both ties.
    ASSERT_EQ(popup->dummySprite->parent(), popup.get());
    EXPECT_EQ(popup->hitArea(), popup->dummySprite);
    popup->_remove();
    EXPECT_EQ(popup->dummySprite->parent(), nullptr);
    EXPECT_EQ(popup->hitArea(), nullptr);
    EXPECT_EQ(popup->main, nullptr);
}

class QuistionPopTest : public PopupTest {};

TEST_F(QuistionPopTest, ShowsTheCurrentQuestionAndItsNumber) {
    for (int question : {1, 5}) {
        // Set before the popup is made and opened, so that it shows this question; a new popup is
        // used for each.
        Pro::currentStageNo = question;
        auto popup = std::make_shared<QuistionPop>();
        popup->_set([] {});
        auto title = popupPart(popup.get(), "animIn/textMC/questionTitle");
        auto honbun = popupPart<rt::TextField>(popup.get(), "animIn/textMC/questionHonbun");
        ASSERT_TRUE(title && honbun);
        EXPECT_EQ(title->currentFrameLabel(), root().pro->currentStageQuizNo());
        std::string expected = root().pro->currentStageQustionHonbun();
        EXPECT_EQ(honbun->text(), expected) << "question " << question;
        // The word itself must not be left standing in the question's text.
        EXPECT_EQ(expected.find("return"), std::string::npos);
    }
}

class EndPopTest : public PopupTest {};

TEST_F(EndPopTest, TheEndingButtonStartsTheEndingEvenWhileOpening) {
    root().sceneController->registScence(SceneKind::of<EndingScene>(EndingScene::CLASS_NAME));
    auto popup = std::make_shared<EndPop>();
    auto scene = host(popup);
    scene->open = [&](BasePopup::CloseFunc f) { popup->_set(std::move(f)); };
    scene->step = [&] { return popup->play_loop_flg(); };
    // Starts as true so that the false expected below can only come from the press.
    root().pro->directEndingFlg = true;
    scene->reserve();
    tick(2);
    ASSERT_FALSE(root().sceneController->changing());
    tapOn(*popupPart<rt::DisplayObject>(popup.get(), "animIn/toEnding"));
    EXPECT_TRUE(root().sceneController->changing()) << "the change to the ending is under way";
    EXPECT_FALSE(root().pro->directEndingFlg) << "the ending is seen as the first, complete viewing";
    EXPECT_NE(popup->popStat, BasePopup::STAT_CLOSING) << "the popup stays open";
    EXPECT_EQ(scene->closes, 0);
    // The press only begins the change; the new scene appears some ticks later, within 96 here.
    ASSERT_TRUE(runUntil([&] { return root().sceneController->getStartScene() != nullptr; }, 96));
    EXPECT_EQ(root().sceneController->getStartClass().name(), EndingScene::CLASS_NAME);
}

}  // namespace
