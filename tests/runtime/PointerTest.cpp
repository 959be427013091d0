/*
 * Checks how a pointer position becomes a target and which events follow from it.
 * dispatchPointer() first brings the hover state up to date, sending rollOut and rollOver, and
 * then sends a press or release that bubbles from the target to the stage. The hover state lasts
 * between calls, so a test that cares about one step clears the log after the steps that set it
 * up. hitTarget() answers the same targeting question without sending anything to the log. The
 * second fixture covers clips that hand their hit testing to another object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Helpers.h"

namespace rt {
namespace {

using testing::filledRect;
using testing::rectSprite;

// A stage with a button (sprite at 100,100 drawing 0..100 square) holding an icon sprite
// (drawing 10..40) and a plain shape label (60..90).
class PointerTest : public ::testing::Test {
protected:
    // All positions in the tests are stage coordinates, so a button-local point is found by
    // subtracting 100: stage (120, 120) is local (20, 20), on the icon, and stage (170, 170) is
    // local (70, 70), on the label.
    void SetUp() override {
        button = stage->addChild(rectSprite(0, 0, 100, 100));
        button->setName("button");
        button->setX(100);
        button->setY(100);
        icon = button->addChild(rectSprite(10, 10, 30, 30));
        icon->setName("icon");
        label = button->addChild(filledRect(60, 60, 30, 30));
        // The label gets no listeners, and what happens over it shows up as events of the button.
        // The lambdas keep a raw pointer to their object, which the fixture's own shared pointers
        // keep alive for the whole test.
        for (auto* o : std::initializer_list<DisplayObject*>{stage.get(), button.get(), icon.get()})
            for (EventType t : {EventType::Press, EventType::Release, EventType::RollOver, EventType::RollOut})
                o->addEventListener(t, [this, o, t](Event& e) {
                    log.push_back(std::string(eventTypeName(t)) + " " + name(o) + " target=" +
                                  name(e.targetObject()));
                });
    }
    static std::string name(const DisplayObject* o) {
        if (o == nullptr) return "none";
        // The stage is the one logged object that SetUp leaves unnamed, so an empty name stands
        // for it.
        return o->name().empty() ? "stage" : o->name();
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> button, icon;
    std::shared_ptr<Shape> label;
    std::vector<std::string> log;
};

TEST_F(PointerTest, PressBubblesFromTheTargetUp) {
    // There was no move before this press, so the rollovers are sent first, from the outer object
    // to the inner one. The press then runs the other way, and its target stays the icon at each
    // level.
    stage->dispatchPointer(PointerKind::Press, 120, 120);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "rollOver button target=button", "rollOver icon target=icon",
                       "press icon target=icon", "press button target=icon", "press stage target=icon"}));
}

TEST_F(PointerTest, StopPropagationKeepsAncestorsOut) {
    // This listener is added after the logging one on the same icon, so the icon's own line is in
    // the log, while the button and the stage get nothing.
    icon->addEventListener(EventType::Press, [](Event& e) { e.stopPropagation(); });
    stage->dispatchPointer(PointerKind::Press, 120, 120);
    EXPECT_EQ(log.back(), "press icon target=icon");
}

TEST_F(PointerTest, LeavingAChildRollsOutOfItOnly) {
    stage->dispatchPointer(PointerKind::Move, 120, 120);
    log.clear();
    // Local (80, 80) also lies within the label's 60 to 90, but a plain shape's hit counts for its
    // container. The button therefore stays hovered and logs nothing.
    stage->dispatchPointer(PointerKind::Move, 180, 180);  // onto the button's own drawing
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut icon target=icon"}));
    log.clear();
    stage->dispatchPointer(PointerKind::Move, 500, 500);  // off the button
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut button target=button"}));
    log.clear();
    stage->dispatchPointer(PointerKind::Move, 120, 120);
    // Leaving the window unwinds the hover state from the innermost object outwards, the reverse
    // of the rollover order.
    stage->pointerLeft();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOver button target=button", "rollOver icon target=icon",
                                             "rollOut icon target=icon", "rollOut button target=button"}));
}

TEST_F(PointerTest, LeavingTheWindowTellsTheStage) {
    int leaves = 0;
    stage->addEventListener(EventType::PointerLeave, [&](Event&) { ++leaves; });
    stage->dispatchPointer(PointerKind::Move, 130, 140);
    EXPECT_TRUE(stage->pointerInside());
    // The icon was never moved: its drawing starts at 10, but its origin is the button's, at stage
    // (100, 100). Stage (130, 140) is therefore (30, 40) to it.
    EXPECT_DOUBLE_EQ(icon->mouseX(), 30);
    EXPECT_DOUBLE_EQ(icon->mouseY(), 40);
    stage->pointerLeft();
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(stage->pointerInside());
}

TEST_F(PointerTest, ReleaseGoesToWhatIsUnderThePointer) {
    stage->dispatchPointer(PointerKind::Press, 120, 120);
    log.clear();
    // The release goes to the button under the pointer and not to the icon that took the press.
    // The icon's rollOut comes before it, and the button, still hovered, gets no second rollOver.
    stage->dispatchPointer(PointerKind::Release, 170, 170);
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut icon target=icon", "release button target=button",
                                             "release stage target=button"}));
}

TEST_F(PointerTest, APlainShapeGivesItsContainerThePress) {
    EXPECT_EQ(stage->hitTarget(170, 170), button.get());
    EXPECT_EQ(stage->hitTarget(10, 10), stage.get()) << "nothing hit: the stage";
}

TEST_F(PointerTest, MouseChildrenFalseMakesTheContainerTheTarget) {
    // The point is still on the icon, but the icon may no longer be a target, so the press starts
    // at the button and bubbles from there.
    button->setMouseChildren(false);
    stage->dispatchPointer(PointerKind::Press, 120, 120);
    EXPECT_EQ(log.back(), "press stage target=button");
    EXPECT_EQ(stage->hitTarget(120, 120), button.get());
}

TEST_F(PointerTest, DisabledObjectsLetPressesThrough) {
    // The icon lets the point fall through to the button's drawing behind it. Once the button and
    // its children are switched off too, the point falls through to the stage.
    icon->setMouseEnabled(false);
    EXPECT_EQ(stage->hitTarget(120, 120), button.get());
    button->setMouseEnabled(false);
    button->setMouseChildren(false);
    EXPECT_EQ(stage->hitTarget(120, 120), stage.get());
}

TEST_F(PointerTest, InvisibleTakesNothingAlphaZeroStillDoes) {
    // Full transparency leaves an object pressable, while hiding it takes it out of hit testing.
    icon->setAlpha(0);
    EXPECT_EQ(stage->hitTarget(120, 120), icon.get());
    icon->setVisible(false);
    EXPECT_EQ(stage->hitTarget(120, 120), button.get());
}

TEST_F(PointerTest, ShapesAreTestedNotBoxes) {
    auto round = stage->addChild(std::make_shared<Sprite>());
    round->setName("round");
    round->graphics().beginFill(0);
    round->graphics().drawCircle(400, 400, 50);
    EXPECT_EQ(stage->hitTarget(400, 400), round.get());
    // The circle's box starts at 350, so (355, 355) is inside it, but it is 45 away on both axes,
    // about 64 from the centre and past the radius of 50.
    EXPECT_EQ(stage->hitTarget(355, 355), stage.get()) << "inside the box, outside the circle";
}

TEST_F(PointerTest, MasksCutWhatTakesPresses) {
    // The mask covers 100 to 150 on the stage while the button covers 100 to 200, so (120, 120)
    // passes and (170, 170) is cut although the button draws there.
    auto window = filledRect(100, 100, 50, 50);
    stage->addChild(window);
    button->setMask(window);
    EXPECT_EQ(stage->hitTarget(120, 120), icon.get());
    EXPECT_EQ(stage->hitTarget(170, 170), stage.get()) << "outside the mask";
}

// DummyMC: a clip whose hidden `dummy` child is its hit area.
class HitAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        dummyClip = stage->addChild(std::make_shared<MovieClip>());
        dummyClip->setX(300);
        dummyClip->setY(300);
        // A small visible mark, and a large transparent press area.
        dummyClip->graphics().beginFill(0x0000FF);
        dummyClip->graphics().drawRect(0, 0, 10, 10);
        // With the clip at (300, 300) this area covers stage x 300 to 500 and y 300 to 400, while
        // the visible mark ends at 310.
        dummy = dummyClip->addChild(rectSprite(0, 0, 200, 100));
        dummy->setName("dummy");
        dummyClip->setHitArea(dummy);
        dummy->setVisible(false);
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<MovieClip> dummyClip;
    std::shared_ptr<Sprite> dummy;
};

TEST_F(HitAreaTest, AHiddenHitAreaStillTakesPressesForItsOwner) {
    int presses = 0;
    dummyClip->addEventListener(EventType::Press, [&](Event& e) {
        EXPECT_EQ(e.targetObject(), dummyClip.get());
        ++presses;
    });
    // This is local (150, 50), far from the mark but within the hidden child. The event must name
    // the clip as target, not the child.
    stage->dispatchPointer(PointerKind::Press, 450, 350);  // transparent part of the button
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(dummyClip->hitTestPoint(450, 350, true));
    EXPECT_EQ(stage->hitTarget(550, 350), stage.get()) << "beyond the hit area";
}

TEST_F(HitAreaTest, TheHitAreaReplacesTheOwnDrawing) {
    // The area now spans stage x 350 to 550. The point (305, 305) is still on the mark yet misses,
    // and (360, 305) hits with nothing of the clip's own drawn there.
    dummy->setX(50);  // the area no longer covers the blue mark
    EXPECT_EQ(stage->hitTarget(305, 305), stage.get());
    EXPECT_EQ(stage->hitTarget(360, 305), dummyClip.get());
}

TEST_F(HitAreaTest, AVisibleHitAreaIsNeverATargetItself) {
    // Once visible, the child is a sprite that could take the press itself, yet the clip it serves
    // must still be reported.
    dummy->setVisible(true);
    EXPECT_EQ(stage->hitTarget(450, 350), dummyClip.get());
}

}  // namespace
}  // namespace rt
