/*
 * Exercises the manager that turns pointer events into press, release, click, move, over and out
 * handlers per display object, and that tints an object or switches its frame while it is held.
 * The fixture offers two separate boxes, a at x 100 to 200 and b at x 300 to 400, both at y 100 to
 * 200, and one shared log. Tests typically register handlers, send pointer input through the
 * fixture and compare the log, the red tint or the record's state. The order of registration
 * matters, since a later call can replace an earlier handler or reset the object's look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "common/BaseScene.h"
#include "system/input/MyClickManager.h"

namespace {

// Added to full brightness 1, this gives the red factor of 0.7 that the held checks expect.
constexpr double kPressed = -0.3;

// What the handlers of one object were called with, in order.
struct Calls {
    std::vector<std::string> log;
    // The handler keeps a pointer to this object, so a Calls must stay alive and in place for as
    // long as the handler can run.
    MyClickHandler note(std::string what) {
        return [this, what](rt::Event&) { log.push_back(what); };
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

class MyClickManagerTest : public ToolkitTest {
protected:
    MyClickManager mgr{kPressed};
    std::shared_ptr<rt::Sprite> a = addBox(stage(), 100, 100, 100, 100);
    std::shared_ptr<rt::Sprite> b = addBox(stage(), 300, 100, 100, 100);
    Calls calls;
};

TEST_F(MyClickManagerTest, ClickIsPressAndReleaseOnTheSameObjectAndDarkensWhileHeld) {
    mgr.addEventListener(a.get(), calls.note("click"));
    press(150, 150);
    EXPECT_DOUBLE_EQ(redOf(*a), 0.7);
    move(160, 170);  // small moves inside do not cancel
    release(160, 170);
    EXPECT_EQ(calls.log, std::vector<std::string>{"click"});
    EXPECT_DOUBLE_EQ(redOf(*a), 1);
}

TEST_F(MyClickManagerTest, SlidingOffCancelsAtOnceAndCallsTheOutHandlerOnce) {
    mgr.addEventListener(a.get(), calls.note("click"));
    mgr.addEventListenerOut(a.get(), calls.note("out"));
    press(150, 150);
    move(250, 150);
    EXPECT_DOUBLE_EQ(redOf(*a), 1) << "rest brightness as soon as the pointer leaves";
    move(260, 400);
    release(260, 400);
    EXPECT_EQ(calls.log, std::vector<std::string>{"out"});
}

TEST_F(MyClickManagerTest, ComingBackAfterLeavingDoesNotRestoreThePress) {
    mgr.addEventListener(a.get(), calls.note("click"));
    press(150, 150);
    move(250, 150);
    move(150, 150);
    EXPECT_DOUBLE_EQ(redOf(*a), 1);
    release(150, 150);
    EXPECT_TRUE(calls.log.empty());
}

TEST_F(MyClickManagerTest, PressOnOneAndReleaseOnAnotherClicksNeither) {
    Calls other;
    mgr.addEventListener(a.get(), calls.note("a"));
    mgr.addEventListener(b.get(), other.note("b"));
    press(150, 150);
    move(350, 150);
    release(350, 150);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(other.log.empty());
    EXPECT_DOUBLE_EQ(redOf(*a), 1);
    EXPECT_DOUBLE_EQ(redOf(*b), 1);
}

TEST_F(MyClickManagerTest, ClickFlagOffIgnoresThePressEntirely) {
    mgr.addEventListenerDownUp(a.get(), calls.note("down"), calls.note("click"));
    mgr.setClickFlg(a.get(), false);
    tap(150, 150);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_DOUBLE_EQ(redOf(*a), 1);
    EXPECT_EQ(mgr.getClickFlg(a.get()), false);
}

TEST_F(MyClickManagerTest, ClickFlagSwitchedOffWhileHeldRestoresTheLookWithoutAClick) {
    mgr.addEventListener(a.get(), calls.note("click"));
    press(150, 150);
    mgr.setClickFlg(a.get(), false);
    // The flag counts at the release too, yet the tint from the press must still be undone or the
    // button would stay dark.
    release(150, 150);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_DOUBLE_EQ(redOf(*a), 1);
}

TEST_F(MyClickManagerTest, DownThenUpCallsTheReleaseHandlerTwiceAfterAPressAndOnceWithout) {
    // The registration order of the drag scroller.
    mgr.addEventListenerDown(a.get(), calls.note("down"));
    mgr.addEventListenerUP(a.get(), calls.note("up"));
    mgr.addEventListenerOut(a.get(), calls.note("out"));

    tap(150, 150);
    // With this order of registration a press and release on the object runs the release handler
    // twice, so such a handler has to stand a repeat call.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"down", "up", "up"}));

    calls.log.clear();
    press(350, 150);  // pressed elsewhere, released on it
    move(150, 150);
    release(150, 150);
    // Without a press on a there is a single call, so the handler also sees releases of presses
    // begun elsewhere.
    EXPECT_EQ(calls.log, std::vector<std::string>{"up"});

    calls.log.clear();
    press(150, 150);
    move(350, 150);
    release(350, 150);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"down", "out"}));
}

TEST_F(MyClickManagerTest, ALaterClickRegistrationStopsThePressHandler) {
    mgr.addEventListenerDown(a.get(), calls.note("down"));
    mgr.addEventListener(a.get(), calls.note("click"));
    tap(150, 150);
    EXPECT_EQ(calls.log, std::vector<std::string>{"click"});
}

TEST_F(MyClickManagerTest, RegisteringTwiceStillDeliversEachReactionOnce) {
    mgr.addEventListener(a.get(), calls.note("first"));
    mgr.addEventListener(a.get(), calls.note("second"));
    tap(150, 150);
    // The second registration takes the place of the first, so one tap gives one call, to the
    // newer handler.
    EXPECT_EQ(calls.log, std::vector<std::string>{"second"});
}

TEST_F(MyClickManagerTest, PressesOnAChildReachTheRegisteredContainer) {
    // In stage coordinates the child covers 110 to 130, so the tap at 115 lands on it and not
    // directly on the container.
    auto child = addBox(*a, 10, 10, 20, 20);
    mgr.addEventListener(a.get(), calls.note("click"));
    tap(115, 115);
    EXPECT_EQ(calls.log, std::vector<std::string>{"click"});
}

TEST_F(MyClickManagerTest, MoveHandlerRunsOnlyWhileHeld) {
    mgr.addEventListenerMove(a.get(), calls.note("move"));
    move(150, 150);
    EXPECT_TRUE(calls.log.empty());
    press(150, 150);
    move(155, 160);
    release(155, 160);
    move(150, 150);
    EXPECT_EQ(calls.log, std::vector<std::string>{"move"});
}

TEST_F(MyClickManagerTest, OverHandlerRunsWhenThePointerEnters) {
    mgr.addEventListenerOver(a.get(), calls.note("over"));
    move(150, 150);
    move(160, 150);
    EXPECT_EQ(calls.log, std::vector<std::string>{"over"});
}

// One mix of held and rest settings with the red values it should give. A setting is added to 1,
// so -0.3 shows as 0.7 and 0 as no darkening.
struct BrightnessCase {
    const char* name;
    double downMeido;       // set after registering; NAN keeps the common value
    double defaultMeido;    // NAN keeps 0
    bool setDownBeforeRegistering;
    double expectedHeld;
    double expectedRest;
};

void PrintTo(const BrightnessCase& c, std::ostream* os) { *os << c.name; }

class BrightnessTest : public MyClickManagerTest,
                       public ::testing::WithParamInterface<BrightnessCase> {};

TEST_P(BrightnessTest, HeldAndRestLooks) {
    const BrightnessCase& c = GetParam();
    if (c.setDownBeforeRegistering) {
        mgr.addEventListener(a.get(), calls.note("click"));
        mgr.setDownMeido(a.get(), c.downMeido);
        // Registering again puts the held value back to the common one, so the 0 set just before
        // is lost and the press shows 0.7.
        mgr.addEventListener(a.get(), calls.note("click"));
    } else {
        mgr.addEventListener(a.get(), calls.note("click"));
        if (!std::isnan(c.downMeido)) mgr.setDownMeido(a.get(), c.downMeido);
    }
    if (!std::isnan(c.defaultMeido)) {
        mgr.setDefaultMeido(a.get(), c.defaultMeido);
        EXPECT_DOUBLE_EQ(redOf(*a), c.expectedRest) << "shown at once";
    }
    press(150, 150);
    // The held look is worked out from full brightness, not from the rest look: with a rest of
    // -0.5 the press gives 1 - 0.3 = 0.7, brighter than the rest's 0.5.
    EXPECT_DOUBLE_EQ(redOf(*a), c.expectedHeld);
    release(150, 150);
    EXPECT_DOUBLE_EQ(redOf(*a), c.expectedRest);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, BrightnessTest,
    ::testing::Values(
        BrightnessCase{"common", NAN, NAN, false, 0.7, 1},
        BrightnessCase{"noDarkening", 0, NAN, false, 1, 1},
        BrightnessCase{"registeringResetsDown", 0, NAN, true, 0.7, 1},
        BrightnessCase{"lockedRest", NAN, -0.5, false, 0.7, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyClickManagerTest, TintKeepsAlphaAndAlphaZeroIsNeverTinted) {
    a->setAlpha(0.5);
    b->setAlpha(0);
    mgr.addEventListener(a.get(), calls.note("a"));
    mgr.addEventListener(b.get(), calls.note("b"));
    press(150, 150);
    EXPECT_DOUBLE_EQ(redOf(*a), 0.7);
    EXPECT_DOUBLE_EQ(a->alpha(), 0.5);
    release(150, 150);
    press(350, 150);  // alpha 0 still takes presses
    EXPECT_DOUBLE_EQ(redOf(*b), 1);
    release(350, 150);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"a", "b"}));
}

class WatchingScene : public BaseScene {};

TEST_F(MyClickManagerTest, ScenesAndTheStageAreNeverTinted) {
    auto scene = std::make_shared<WatchingScene>();
    stage().addChild(scene);
    auto inside = addBox(*scene, 100, 400, 100, 100);
    mgr.addEventListenerDownUp(scene.get(), calls.note("scene down"), calls.note("scene up"));
    mgr.addEventListenerDown(&stage(), calls.note("stage down"));
    mgr.setDefaultMeido(scene.get(), -0.5);
    press(150, 450);
    EXPECT_DOUBLE_EQ(redOf(*scene), 1);
    EXPECT_DOUBLE_EQ(redOf(stage()), 1);
    release(150, 450);
    // One press on the inner box passes up the tree, from the scene to the stage, which fixes the
    // order of the log.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"scene down", "stage down", "scene up"}));
}

TEST_F(MyClickManagerTest, TwoFrameButtonShowsFrameTwoOnlyWhileHeld) {
    auto button = addTwoFrameButton(stage(), 100, 600, 100, 100);
    // Starts on the held frame, so the check below proves that registering sets frame 1.
    button->gotoAndStop(2);
    mgr.addEventListener2(button.get(), calls.note("click"));
    EXPECT_EQ(button->currentFrame(), 1) << "after registration";

    press(150, 650);
    EXPECT_EQ(button->currentFrame(), 2);
    release(150, 650);
    EXPECT_EQ(button->currentFrame(), 1);

    press(150, 650);
    // Cancelling reports true only while the object is held, restores frame 1 and makes the coming
    // release count for nothing.
    EXPECT_TRUE(mgr.downCancel(button.get()));
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(mgr.downCancel(button.get())) << "no longer held";
    release(150, 650);

    press(150, 650);
    move(400, 650);
    EXPECT_EQ(button->currentFrame(), 1) << "left while held";
    release(400, 650);
    EXPECT_EQ(calls.log, std::vector<std::string>{"click"});
}

TEST_F(MyClickManagerTest, KeysComeFromTheObjectThePointerLandedOn) {
    std::vector<int> seen;
    // Packs both keys in one number, main key times ten plus sub key: 1 with no sub key gives 10,
    // 2 with 5 gives 25.
    auto onClick = [&](rt::Event& e) { seen.push_back(mgr.getKey(e) * 10 + mgr.getKeySUB(e)); };
    mgr.setKey(a.get(), 1);  // a bare record first: its key survives the registration
    mgr.addEventListener(a.get(), onClick);
    mgr.addEventListener(b.get(), onClick);
    mgr.setKey(b.get(), 2);
    mgr.setKeySUB(b.get(), 5);
    tap(150, 150);
    tap(350, 150);
    EXPECT_EQ(seen, (std::vector<int>{10, 25}));
}

TEST_F(MyClickManagerTest, KeyOfATargetWithoutRecordIsZero) {
    auto child = addBox(*a, 0, 0, 30, 30);  // the child is the target, the container is registered
    mgr.setKey(a.get(), 7);
    // Starts at -1 so that a result of 0 proves the handler ran.
    int key = -1;
    mgr.addEventListener(a.get(), [&](rt::Event& e) { key = mgr.getKey(e); });
    tap(110, 110);
    // The lookup uses the event's target, the child, and does not climb to the container that
    // holds key 7.
    EXPECT_EQ(key, 0);
}

TEST_F(MyClickManagerTest, RemoveEventListenerForgetsTheRecordAndLeavesTheTint) {
    mgr.addEventListener(a.get(), calls.note("click"));
    mgr.setKey(a.get(), 3);
    press(150, 150);
    mgr.removeEventListener(a.get());
    // With the record gone nothing is left to lift the tint, so the object stays dark until
    // something else changes it.
    EXPECT_DOUBLE_EQ(redOf(*a), 0.7);
    release(150, 150);
    tap(150, 150);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_FALSE(mgr.hitCheck(a.get()));
    EXPECT_FALSE(mgr.getClickFlg(a.get()).has_value());
    mgr.removeEventListener(a.get());  // no record: nothing
}

TEST_F(MyClickManagerTest, RemoveAllFollowsTheTreeAtTheTimeOfTheCall) {
    auto child = addBox(*a, 0, 0, 50, 50);
    auto grandChild = addBox(*child, 0, 0, 20, 20);
    auto leaving = addBox(*a, 60, 60, 30, 30);
    auto arriving = addBox(stage(), 300, 400, 30, 30);
    for (auto* obj : {static_cast<rt::DisplayObject*>(a.get()), static_cast<rt::DisplayObject*>(child.get()),
                      static_cast<rt::DisplayObject*>(grandChild.get()),
                      static_cast<rt::DisplayObject*>(leaving.get()),
                      static_cast<rt::DisplayObject*>(arriving.get()), static_cast<rt::DisplayObject*>(b.get())}) {
        mgr.addEventListener(obj, calls.note("click"));
    }
    mgr.setKey(a.get(), 4);
    mgr.setClickFlg(a.get(), false);
    // Adding to a new parent takes an object from its old one, so `leaving` is outside a and
    // `arriving` inside it when the removal walks the tree.
    stage().addChild(leaving);
    a->addChild(arriving);

    mgr.removeEventListenerAll(a.get());

    EXPECT_TRUE(mgr.hitCheck(a.get())) << "its own record stays";
    EXPECT_EQ(mgr.getClickFlg(a.get()), false);
    EXPECT_FALSE(mgr.hitCheck(child.get()));
    EXPECT_FALSE(mgr.hitCheck(grandChild.get()));
    EXPECT_FALSE(mgr.hitCheck(arriving.get()));
    EXPECT_TRUE(mgr.hitCheck(leaving.get()));
    EXPECT_TRUE(mgr.hitCheck(b.get()));

    // Switched on again so that the silent tap can only come from the missing listeners, not from
    // the flag.
    mgr.setClickFlg(a.get(), true);
    tap(150, 150);  // a's record no longer listens
    EXPECT_TRUE(calls.log.empty());
    int key = 0;
    mgr.addEventListener(a.get(), [&](rt::Event& e) { key = mgr.getKey(e); });
    // This point is off `child`, which ends at 150, so a itself is the target and getKey finds the
    // kept record.
    tap(190, 190);
    EXPECT_EQ(key, 4) << "keys survive";
}

TEST_F(MyClickManagerTest, HeldObjectThatMovedFromUnderThePointerIsFoundAsStuck) {
    auto ring = std::make_shared<rt::Sprite>();
    ring->graphics().beginFill(0x000000);
    ring->graphics().drawCircle(50, 50, 50);
    ring->graphics().endFill();
    ring->setX(100);
    ring->setY(600);
    stage().addChild(ring);
    mgr.addEventListener(a.get(), calls.note("a"));
    mgr.addEventListener(ring.get(), calls.note("ring"));

    // The circle's centre is (150, 650), about 32 points away, so the press lands on the drawn
    // shape.
    press(130, 625);
    EXPECT_TRUE(mgr.is_down(ring.get()));
    EXPECT_EQ(mgr.searchUpErrorMC(), nullptr);
    // The centre moves to (175, 650), about 51.5 points from the pointer and so beyond the radius
    // of 50, while the box begins at x 125. No pointer event reports this, so the held state stays
    // and has to be looked for with searchUpErrorMC.
    ring->setX(125);  // the pointer now lies in the ring's box but off its drawn circle
    EXPECT_FALSE(mgr.is_down(ring.get()));
    EXPECT_EQ(mgr.searchUpErrorMC(), ring.get());
    EXPECT_FALSE(mgr.is_down(a.get()));
    EXPECT_TRUE(mgr.downCancel(ring.get()));
    EXPECT_EQ(mgr.searchUpErrorMC(), nullptr);
}

TEST_F(MyClickManagerTest, HandlerMayUnregisterItsOwnObject) {
    // The press handler drops the record while it is being served; the manager must survive that
    // and not run the click at the release.
    mgr.addEventListenerDownUp(
        a.get(), [&](rt::Event&) { mgr.removeEventListener(a.get()); }, calls.note("click"));
    tap(150, 150);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_FALSE(mgr.hitCheck(a.get()));
}

TEST_F(MyClickManagerTest, RecordOfAnObjectThatIsGoneIsIgnored) {
    auto gone = addBox(stage(), 100, 800, 50, 50);
    mgr.addEventListener(gone.get(), calls.note("gone"));
    stage().removeChild(gone);
    rt::DisplayObject* raw = gone.get();
    // The stage and this pointer have both let go, so the address no longer leads to an object and
    // the manager must answer without reading through it.
    gone.reset();
    EXPECT_FALSE(mgr.hitCheck(raw));
    mgr.removeEventListenerAll(&stage());
    EXPECT_EQ(mgr.searchUpErrorMC(), nullptr);
}

}  // namespace
