/*
 * Drives a list scroller with simulated presses, moves and frames and follows the list's y. The
 * shared build step lays out a scene, a window, a column of rows and the scroller, and hands the
 * scroller's loop to the scene. Pointer moves shift the list at once, while gliding, springing
 * back, hiding and fading happen in the frame loop, so tests tick the scene or call the loop
 * themselves. A larger y shows the start of the list: MAX_Y rests the first row on the window's
 * top, MIN_Y the last row on its bottom, and getNowPercent runs from 1 to 0 between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ToolkitFixture.h"
#include "common/BaseScene.h"
#include "system/input/DepthManager.h"
#include "system/input/DummySprite.h"
#include "system/input/MyClickManager.h"
#include "system/input/MyScroll.h"

namespace {

// A screen that runs its list's scroller once per frame, as the select screen does.
class ListScene : public BaseScene {
public:
    std::function<void()> onFrame;
    void play_loop() override {
        if (onFrame) onFrame();
    }
};

constexpr double kWindowTop = 200;
constexpr double kWindowBottom = 700;
constexpr double kItemHeight = 100;

// A window from y 200 to 700 over a column of rows 100 points tall (x 100 to 500); the column
// starts with its top row at the window's top.
class MyScrollTest : public ToolkitTest {
protected:
    // `firstRowY`: where the rows start in the container's own coordinates.
    void build(int rows, bool fade = false, double halfHeight = 0, double firstRowY = 0) {
        scene = std::make_shared<ListScene>();
        stage().addChild(scene);
        window = addBox(*scene, 100, kWindowTop, 400, kWindowBottom - kWindowTop);
        list = std::make_shared<rt::Sprite>();
        list->setX(100);
        // Shifts the container against the row offset, so the first row's top is at 200 whatever
        // `firstRowY` is.
        list->setY(kWindowTop - firstRowY);
        scene->addChild(list);
        for (int i = 0; i < rows; ++i) items.push_back(addBox(*list, 0, firstRowY + i * kItemHeight, 400, kItemHeight));
        // The scroller is handed only the list; the mask is what ties it to the window, so it is
        // set before the scroller is built.
        list->setMask(window);
        scroll = std::make_unique<MyScroll>(list, fade, halfHeight, &mgr);
        scroll->_start();
        scene->onFrame = [this] { scroll->play_loop(); };
        scene->_start();
    }

    // Press, then one move per target y, at x 300.
    void drag(double fromY, std::initializer_list<double> toYs) {
        press(300, fromY);
        for (double y : toYs) move(300, y);
    }

    // Container positions over the next n frames.
    std::vector<double> frames(int n) {
        std::vector<double> ys;
        for (int i = 0; i < n; ++i) {
            tick();
            ys.push_back(list->y());
        }
        return ys;
    }

    MyClickManager mgr{-0.3};
    std::shared_ptr<ListScene> scene;
    std::shared_ptr<rt::Sprite> window;
    std::shared_ptr<rt::Sprite> list;
    std::vector<std::shared_ptr<rt::Sprite>> items;
    std::unique_ptr<MyScroll> scroll;
};

TEST_F(MyScrollTest, MeasuresTheRangeFromTheContentAndTheWindow) {
    build(10);
    EXPECT_DOUBLE_EQ(scroll->MAX_Y, kWindowTop);           // first row at the window's top
    EXPECT_DOUBLE_EQ(scroll->MIN_Y, kWindowBottom - 1000);  // last row at the window's bottom
    EXPECT_DOUBLE_EQ(scroll->DISTANCE, 500);
    EXPECT_DOUBLE_EQ(scroll->VIEW_AREA_MIN_Y, kWindowTop);
    EXPECT_DOUBLE_EQ(scroll->VIEW_AREA_MAX_Y, kWindowBottom);
    ASSERT_TRUE(scroll->tgHitArea);
    EXPECT_EQ(list->hitArea(), scroll->tgHitArea);
    EXPECT_FALSE(scroll->tgHitArea->visible());
    EXPECT_EQ(list->getChildIndex(scroll->tgHitArea.get()), 0);
}

class ContentOffsetTest : public MyScrollTest, public ::testing::WithParamInterface<double> {};

// Wherever the rows start inside the container, the ends of the range put the first row's top at
// the window's top and the last row's bottom at the window's bottom.
TEST_P(ContentOffsetTest, TheRangeRestsTheContentOnTheWindowsEdges) {
    double firstRowY = GetParam();
    build(10, false, 0, firstRowY);
    // With rows starting at 40, MAX_Y is 160 and MIN_Y is -340: both shift by the offset and the
    // distance stays 500.
    EXPECT_DOUBLE_EQ(scroll->MAX_Y + firstRowY, kWindowTop);
    EXPECT_DOUBLE_EQ(scroll->MIN_Y + firstRowY + 10 * kItemHeight, kWindowBottom);
    EXPECT_DOUBLE_EQ(scroll->DISTANCE, 500);
}

INSTANTIATE_TEST_SUITE_P(FirstRow, ContentOffsetTest, ::testing::Values(-60.0, 0.0, 40.0, 1200.0),
                         [](const auto& info) {
                             double y = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // sign becomes a word: -60 gives above60 and 0 gives below0.
                             return (y < 0 ? "above" : "below") + std::to_string(static_cast<int>(std::abs(y)));
                         });

TEST_F(MyScrollTest, AGapBetweenItemsStillStartsADrag) {
    build(3);
    list->removeChild(items[1]);  // leaves a gap from 300 to 400
    scroll->checkMySize();
    // The press at 350 is in the gap, so only the hit area can catch it; 20 points up then moves
    // the list to 180.
    drag(350, {330});
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop - 20);
}

struct ThresholdCase {
    const char* name;
    double wander;  // pointer y offset from the press point
    bool drags;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class ThresholdTest : public MyScrollTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, OnlyAWanderBeyondTenPointsDrags) {
    build(10);
    const ThresholdCase& c = GetParam();
    drag(450, {450 + c.wander});
    if (c.drags) {
        EXPECT_EQ(scroll->mouseDownFlg, MyScroll::MOUSE_DRAG);
        EXPECT_DOUBLE_EQ(list->y(), kWindowTop + c.wander) << "jumps by the whole distance";
    } else {
        EXPECT_EQ(scroll->mouseDownFlg, MyScroll::MOUSE_DOWN);
        EXPECT_DOUBLE_EQ(list->y(), kWindowTop);
    }
}

// The case at 10.9 stays a press, so a fraction past ten is not enough, while 11 drags.
INSTANTIATE_TEST_SUITE_P(Wander, ThresholdTest,
                         ::testing::Values(ThresholdCase{"up10", -10, false},
                                           ThresholdCase{"up10_9", -10.9, false},
                                           ThresholdCase{"down10", 10, false},
                                           ThresholdCase{"up11", -11, true},
                                           ThresholdCase{"down11", 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyScrollTest, ATapWithoutDragLeavesTheListAndReachesTheItem) {
    build(10);
    int clicks = 0;
    mgr.addEventListener(items[2].get(), [&](rt::Event&) { ++clicks; });
    // Both moves stay within five points of the press, so the gesture remains a tap, and 445 is
    // still on row 2 (400 to 500).
    drag(450, {455, 445});
    release(300, 445);
    EXPECT_EQ(clicks, 1);
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop);
    EXPECT_EQ(scroll->mouseDownFlg, MyScroll::MOUSE_UP);
}

TEST_F(MyScrollTest, FollowsTheFingerThenGlidesWithDecayUntilBelowPointTwo) {
    build(10);
    drag(600, {580, 560});
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop - 40);
    release(300, 560);
    double speed = -20;
    double y = list->y();
    // All steps together stay under 18.4 / 0.08 = 230 points, so the list halts above -70 and the
    // bottom end at -300 brings in no spring.
    std::vector<double> ys = frames(100);
    int frame = 0;
    for (; frame < static_cast<int>(ys.size()); ++frame) {
        // The decay comes before the step, so the first frame moves -18.4. 20 * 0.92^56 is the
        // first value below 0.2, so 55 frames move the list and the next one already rests.
        speed *= 0.92;
        if (std::abs(speed) < 0.2) break;
        y += speed;
        ASSERT_NEAR(ys[frame], y, 1e-9) << "frame " << frame;
    }
    EXPECT_GT(frame, 40);
    for (; frame < static_cast<int>(ys.size()); ++frame) EXPECT_DOUBLE_EQ(ys[frame], y) << "at rest";
    EXPECT_FALSE(scroll->isLoopMoving());
}

struct SpringCase {
    const char* name;
    double pull;          // drag distance beyond the end (positive: down past the top)
    bool pauseBeforeLift;  // a last move with no step before the release
};

void PrintTo(const SpringCase& c, std::ostream* os) { *os << c.name; }

class SpringTest : public MyScrollTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringTest, SpringsBackTowardsTheEndWithoutPassingIt) {
    build(10);
    const SpringCase& c = GetParam();
    bool top = c.pull > 0;
    double end = top ? kWindowTop : kWindowBottom - 1000;
    if (!top) list->setY(end);  // start at the bottom end
    scroll->play_loop();
    drag(450, {450 + c.pull});
    if (c.pauseBeforeLift) move(300, 450 + c.pull);
    release(300, 450 + c.pull);
    EXPECT_DOUBLE_EQ(list->y(), end + c.pull);

    std::vector<double> ys = frames(120);
    double overshoot = c.pull;
    // A pull of 120 gives 120 / 8 * 0.92 = 13.8 points back in the first frame. The cases with and
    // without a pause expect the same, so past an end the finger's speed has no say.
    EXPECT_NEAR(ys[0] - (end + c.pull), -overshoot / 8 * 0.92, 1e-9) << "an eighth of the overshoot, decayed";
    double last = end + c.pull;
    for (double y : ys) {
        if (top) {
            EXPECT_GE(y, end);
            EXPECT_LE(y, last);
        } else {
            EXPECT_LE(y, end);
            EXPECT_GE(y, last);
        }
        last = y;
    }
    EXPECT_DOUBLE_EQ(ys.back(), end) << "comes to rest at the end";
    EXPECT_DOUBLE_EQ(ys.back(), ys[ys.size() - 2]);
}

INSTANTIATE_TEST_SUITE_P(Ends, SpringTest,
                         ::testing::Values(SpringCase{"pastTop", 120, false},
                                           SpringCase{"pastTopAfterPause", 120, true},
                                           SpringCase{"pastBottom", -150, false},
                                           SpringCase{"pastBottomAfterPause", -150, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyScrollTest, AFlickPastTheEndGlidesBeyondItThenSpringsBackExactlyToIt) {
    build(10);
    list->setY(kWindowTop - 100);
    drag(300, {340, 380});  // a fast flick towards the start, released inside the range
    // The list is released at 180 with a last step of 40; one decayed step of 36.8 already takes
    // it to 216.8, past the end at 200.
    release(300, 380);
    EXPECT_LT(list->y(), kWindowTop);
    std::vector<double> ys = frames(150);
    EXPECT_GT(*std::max_element(ys.begin(), ys.end()), kWindowTop);
    EXPECT_DOUBLE_EQ(ys.back(), kWindowTop);
}

TEST_F(MyScrollTest, ContentShorterThanTheWindowDoesNotScroll) {
    build(3);
    // 300 points of rows in a window of 500 would give a MIN_Y of 400, above MAX_Y, so the range
    // collapses to the top end.
    EXPECT_DOUBLE_EQ(scroll->MIN_Y, kWindowTop);
    EXPECT_DOUBLE_EQ(scroll->MAX_Y, kWindowTop);
    EXPECT_DOUBLE_EQ(scroll->DISTANCE, 0);
    drag(300, {250, 200});
    release(300, 200);
    frames(120);
    EXPECT_NEAR(list->y(), kWindowTop, 2);
    // With a distance of 0 there is no ratio to form, and the answer is 1, the start of the list.
    EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 1);
}

TEST_F(MyScrollTest, MinimumHitSizeGrowsTheHitArea) {
    build(3);
    scroll->MIN_HIT_SIZE = 450;
    scroll->checkMySize();
    EXPECT_TRUE(scroll->isMinimum);
    EXPECT_DOUBLE_EQ(scroll->tgHitArea->getBounds(list.get()).height, 450);
    // The rows end at 500; the grown area reaches from 200 to 650, so 620 is inside it.
    drag(620, {600});  // below the last row, inside the grown hit area
    EXPECT_EQ(scroll->mouseDownFlg, MyScroll::MOUSE_DRAG);
}

TEST_F(MyScrollTest, StoppedScrollerIgnoresDragsButStillHidesWhatLeaves) {
    build(10);
    scroll->_stop();
    drag(450, {400, 350});
    release(300, 350);
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop);
    list->setY(kWindowTop - 400);  // the owner moves the list itself
    tick();
    EXPECT_FALSE(items[0]->visible());
    EXPECT_TRUE(items[9]->visible());
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop - 400) << "no glide or spring while stopped";
}

struct PressEndCase {
    const char* name;
    std::function<void(MyScrollTest&)> end;
};

void PrintTo(const PressEndCase& c, std::ostream* os) { *os << c.name; }

class PressEndTest : public MyScrollTest, public ::testing::WithParamInterface<PressEndCase> {
public:
    // Public because the case lambdas outside the class reach it.
    std::shared_ptr<rt::Sprite> beside;
};

TEST_P(PressEndTest, EndsThePress) {
    build(10);
    beside = addBox(*scene, 520, 300, 100, 100);
    drag(450, {430});
    ASSERT_EQ(scroll->mouseDownFlg, MyScroll::MOUSE_DRAG);
    GetParam().end(*this);
    EXPECT_EQ(scroll->mouseDownFlg, MyScroll::MOUSE_UP);
    double y = list->y();
    move(300, 300);
    EXPECT_DOUBLE_EQ(list->y(), y) << "moves after the end do not drag";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PressEndTest,
    ::testing::Values(
        PressEndCase{"releaseOnTheList", [](MyScrollTest& t) { t.release(300, 430); }},
        PressEndCase{"leavingTheList", [](MyScrollTest& t) { t.move(560, 330); }},
        PressEndCase{"pointerLeavesTheWindow", [](MyScrollTest& t) { t.device().pointerLeave(); }},
        PressEndCase{"releaseElsewhereOnTheScene",
                     [](MyScrollTest& t) {
                         // Another object of the scene takes the release the list never sees.
                         rt::Event release(rt::EventType::Release);
                         // The cast holds as only PressEndTest runs these cases; they take the
                         // base fixture because PressEndTest is declared after PressEndCase. The
                         // box is a sibling of the list, so the list itself gets no event.
                         static_cast<PressEndTest&>(t).beside->dispatchEvent(release);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyScrollTest, IsLoopMovingIsFalseWhilePressedWithoutDrag) {
    build(10);
    drag(600, {580, 540});
    EXPECT_TRUE(scroll->isLoopMoving());
    EXPECT_TRUE(scroll->isMoving());
    release(300, 540);
    // Pressing right after a fast release catches the list before it has glided; a finger that
    // holds it still must count as no movement.
    press(300, 500);
    EXPECT_FALSE(scroll->isLoopMoving());
}

TEST_F(MyScrollTest, HideModeKeepsItemsThatAreLessThanTheirHeightAway) {
    build(10);
    list->setY(kWindowTop - 150);  // row i spans 50 + 100 i .. 150 + 100 i
    scroll->play_loop();
    // Counted from a row's top, the limit is one row height past either edge, y 100 to 800 here:
    // row 0 at 50 and row 8 at 850 are out, row 7 at 750 is in.
    EXPECT_FALSE(items[0]->visible()) << "its bottom above the window's top";
    EXPECT_TRUE(items[1]->visible()) << "half outside";
    EXPECT_TRUE(items[6]->visible()) << "half outside";
    EXPECT_TRUE(items[7]->visible()) << "outside, but its top less than its height below the window";
    EXPECT_FALSE(items[8]->visible());
    EXPECT_FALSE(items[9]->visible());
}

struct FadeCase {
    const char* name;
    double centre;  // the row's centre in the window's space
    double alpha;
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeTest : public MyScrollTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, FadesOverTheMarginBeyondTheEdge) {
    build(10, true, 46);  // margin 13
    const FadeCase& c = GetParam();
    scroll->_stop();  // no spring moves the row; the visibility pass still runs
    // Row 3 sits at 300 in the list, so this brings that point to `centre`; 226.5 needs a list y
    // of -73.5.
    list->setY(c.centre - 3 * kItemHeight);
    scroll->play_loop();
    EXPECT_NEAR(items[3]->alpha(), c.alpha, 1e-9);
}

// Alpha falls from 1 to 0 over 13 points, from 233 to 220 at the top and from 667 to 680 at the
// bottom. 226.5 is 6.5 points into the fade but counts as 7, giving 1 - 7/13, about 0.46.
INSTANTIATE_TEST_SUITE_P(Edges, FadeTest,
                         ::testing::Values(FadeCase{"middle", 400, 1}, FadeCase{"topFadeStart", 233, 1},
                                           FadeCase{"topFading", 226.5, 1 - 7.0 / 13}, FadeCase{"topFadeEnd", 220, 0},
                                           FadeCase{"farAboveTop", 100, 0}, FadeCase{"bottomFadeStart", 667, 1},
                                           FadeCase{"bottomFading", 674, 1 - 7.0 / 13}, FadeCase{"bottomFadeEnd", 680, 0}),
                         [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

TEST_F(MyScrollTest, RimitMoveTheTopEndOfTheRange) {
    build(10);
    // Lowers MAX_Y from 200 to 120 and leaves MIN_Y at -300, hence the distance of 420. The list
    // still stands at 200, 80 past the new end, so the following frames spring it back.
    scroll->rimitMIN_YChange(-80);
    EXPECT_DOUBLE_EQ(scroll->MAX_Y, kWindowTop - 80);
    EXPECT_DOUBLE_EQ(scroll->DISTANCE, 420);
    std::vector<double> ys = frames(150);
    EXPECT_GE(*std::min_element(ys.begin(), ys.end()), kWindowTop - 80);
    EXPECT_NEAR(ys.back(), kWindowTop - 80, 2) << "springs to the new end";
}

TEST_F(MyScrollTest, OrderDepthAndNowPercentAgree) {
    build(10);
    scroll->OrderDepth(0.25);
    // MIN_Y plus a share of the distance, -175 here: a share of 0 is the end of the list and 1 its
    // start.
    EXPECT_DOUBLE_EQ(list->y(), -300 + 500 * 0.25);
    EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 0.25);
    // (250 + 300) / 500 would be 1.1, which is why the result needs a limit.
    list->setY(kWindowTop + 50);
    EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 1) << "clamped";
}

TEST_F(MyScrollTest, ExtraHandlersStartDragsToo) {
    build(10);
    auto handle = addBox(*scene, 520, 400, 60, 60);
    scroll->addRegistHandler(handle.get());
    scroll->addRegistHandler(handle.get());
    EXPECT_EQ(scroll->handlers.size(), 1u);
    press(550, 430);
    move(550, 410);
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop - 20);
}

TEST_F(MyScrollTest, RemoveLeavesNothingBehind) {
    build(10);
    auto handle = addBox(*scene, 520, 400, 60, 60);
    scroll->addRegistHandler(handle.get());
    // The count includes the hit area the scroller put in, so one child fewer means it took its
    // own back out.
    int children = list->numChildren();
    scroll->_remove();
    EXPECT_FALSE(mgr.hitCheck(list.get()));
    EXPECT_FALSE(mgr.hitCheck(handle.get()));
    EXPECT_EQ(list->numChildren(), children - 1);
    EXPECT_EQ(list->hitArea(), nullptr);
    EXPECT_FALSE(scroll->TargetContainer);
    drag(450, {400});
    release(300, 400);
    tick(3);  // the scene's loop still calls the inert scroller
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop);
}

// Adds the position marker. Its shape is drawn from -25 to 25, so its y is its centre, and on a
// track from 200 to 700 that centre can run from 225 to 675.
class DepthMeterTest : public MyScrollTest {
protected:
    // A track from y 200 to 700 at the right of the window, a marker 50 tall centred on its x.
    void attach(bool withButtons = false) {
        area = addBox(*scene, 560, 200, 40, 500);
        marker = std::make_shared<rt::Sprite>();
        marker->graphics().beginFill(0xFF0000);
        marker->graphics().drawRect(0, -25, 40, 50);
        marker->graphics().endFill();
        marker->setX(560);
        scene->addChild(marker);
        if (withButtons) {
            up = addBox(*scene, 560, 140, 40, 40);
            down = addBox(*scene, 560, 720, 40, 40);
        }
        scroll->toUseDepthMeter(marker, area, nullptr, up, down);
    }
    std::shared_ptr<rt::Sprite> area, marker, up, down;
};

TEST_F(DepthMeterTest, MarkerShowsTheStartAtTheTopAndTheEndAtTheBottom) {
    build(10);
    attach();
    tick();
    // The marker's y is 225 + 450 * (1 - share), where the share is what OrderDepth takes: 1 gives
    // 225, 0.5 gives 450 and 0 gives 675.
    EXPECT_DOUBLE_EQ(marker->y(), 225);
    scroll->OrderDepth(0);
    tick();
    EXPECT_DOUBLE_EQ(marker->y(), 675);
    scroll->OrderDepth(0.5);
    tick();
    EXPECT_DOUBLE_EQ(marker->y(), 450);
}

TEST_F(DepthMeterTest, ContentThatFitsShowsTheMarkerAtTheTop) {
    build(3);
    attach();
    tick();
    EXPECT_DOUBLE_EQ(marker->y(), 225);
    press(580, 600);
    move(580, 650);  // dragging the marker of a list that cannot scroll moves nothing
    EXPECT_DOUBLE_EQ(list->y(), kWindowTop);
    release(580, 650);
}

TEST_F(DepthMeterTest, DraggingTheMarkerToTheBottomShowsTheEndOfTheList) {
    build(10);
    attach();
    tick();
    press(580, 230);  // on the marker, which lets the press through to its area
    move(580, 450);
    // 450 is the middle of the run from 225 to 675, so the list goes to the middle of its range, y
    // -50.
    EXPECT_DOUBLE_EQ(marker->y(), 450);
    EXPECT_DOUBLE_EQ(list->y(), -300 + 500 * 0.5);
    move(580, 699);
    EXPECT_DOUBLE_EQ(marker->y(), 675) << "kept within its track";
    EXPECT_DOUBLE_EQ(list->y(), -300);
    release(580, 699);
}

TEST_F(DepthMeterTest, FadesOutOverTwentyRestingFramesAndBackWhileMoving) {
    build(10);
    attach();
    // Each resting frame takes off 1/20, so 0.05 is left after 19 frames.
    tick(19);
    EXPECT_NEAR(marker->alpha(), 0.05, 1e-9);
    tick();
    EXPECT_DOUBLE_EQ(marker->alpha(), 0);
    tick(5);
    EXPECT_DOUBLE_EQ(marker->alpha(), 0);
    drag(600, {560, 520});
    // The last step of 40 points starts a glide that outlasts the next five frames, and each of
    // them adds 0.2 to the alpha.
    release(300, 520);
    tick();
    EXPECT_NEAR(marker->alpha(), 0.2, 1e-9);
    tick(4);
    EXPECT_DOUBLE_EQ(marker->alpha(), 1);
}

TEST_F(DepthMeterTest, UpAndDownButtonsStepFivePercent) {
    build(10);
    attach(true);
    scroll->OrderDepth(0.5);
    // One step of 0.05 is 25 points of the 500 in the range; up raises the share towards 1, the
    // start of the list.
    tap(580, 160);
    EXPECT_NEAR(scroll->getNowPercent(), 0.55, 1e-9);
    tap(580, 740);
    tap(580, 740);
    EXPECT_NEAR(scroll->getNowPercent(), 0.45, 1e-9);
    scroll->OrderDepth(0.98);
    tap(580, 160);
    EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 1);
    // Taking the meter off must also drop the records of its buttons and area, or they would go on
    // taking presses.
    scroll->toEjectDepthMeter();
    EXPECT_FALSE(mgr.hitCheck(up.get()));
    EXPECT_FALSE(mgr.hitCheck(area.get()));
}

}  // namespace
