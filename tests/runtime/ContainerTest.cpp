/*
 * Checks the display tree: child order, the errors for bad calls, the events sent as a subtree
 * joins or leaves the stage, and listener removal. It ends with geometry, where points and bounds
 * pass through the transforms of nested objects. The fixture's parent with children a, b and c is
 * shared by the ordering tests and by a table of failing calls, which must leave the list at three
 * children.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Helpers.h"

namespace rt {
namespace {

using testing::filledRect;

// kids keeps the children in creation order and alive, whatever the tests do to the parent's list.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"a", "b", "c"}) {
            auto s = std::make_shared<Sprite>();
            s->setName(n);
            parent->addChild(s);
            kids.push_back(s);
        }
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& c : parent->children()) names.push_back(c->name());
        return names;
    }
    std::shared_ptr<Sprite> parent = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Sprite>> kids;
};

TEST_F(ContainerTest, IndexOperationsReorderChildren) {
    // The index is the place the child has afterwards: a leaves 0, the others close up, and it
    // lands at 2.
    parent->setChildIndex(kids[0].get(), 2);
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "c", "a"}));
    // Swapping goes by object: in b, c, a the outer two trade places and c stays in the middle.
    parent->swapChildren(kids[1].get(), kids[0].get());
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "c", "b"}));
    parent->swapChildrenAt(0, 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "a", "b"}));
    auto d = std::make_shared<Shape>();
    d->setName("d");
    // Inserting at 1 pushes a and b up one place instead of replacing anything.
    parent->addChildAt(d, 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "d", "a", "b"}));
    EXPECT_EQ(parent->getChildIndex(d.get()), 1);
    EXPECT_EQ(parent->getChildByName("a"), kids[0]);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
    EXPECT_EQ(parent->removeChildAt(1), d);
    // A removed child must forget its parent too, not just vanish from the list.
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(ContainerTest, AddingAChildElsewhereMovesIt) {
    auto other = std::make_shared<Sprite>();
    // No removeChild comes first: adding to a new parent takes the child out of the old one, so it
    // has one parent at a time.
    other->addChild(kids[1]);
    EXPECT_EQ(kids[1]->parent(), other.get());
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "c"}));
    // Re-adding to the same parent moves it to the top.
    parent->addChild(kids[0]);
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "a"}));
}

TEST_F(ContainerTest, ContainsCoversDescendantsAndItself) {
    auto grandChild = kids[2]->addChild(std::make_shared<Shape>());
    EXPECT_TRUE(parent->contains(grandChild.get()));
    EXPECT_TRUE(parent->contains(parent.get()));
    // The search goes downwards, so a sibling's child is not found.
    EXPECT_FALSE(kids[0]->contains(grandChild.get()));
}

// One failing call. It gets the parent holding a, b and c, and a sprite that is in no list.
struct ErrorCase {
    const char* name;
    std::function<void(Sprite& parent, Sprite& stranger)> call;
    bool outOfRange;  // else invalid_argument
};

// GoogleTest finds this by its name and prints the case's label instead of its raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Joins the three-child fixture with the table, so each case starts from a new parent.
class ContainerErrorTest : public ContainerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContainerErrorTest, ThrowsWithAClearMessage) {
    auto stranger = std::make_shared<Sprite>();
    const ErrorCase& c = GetParam();
    try {
        c.call(*parent, *stranger);
        // FAIL returns from the test and throws nothing, so the handlers below do not see it.
        FAIL() << c.name << " did not throw";
    } catch (const std::out_of_range& e) {
        // Both handlers check the flag, so the wrong one of the two exception types fails as well.
        EXPECT_TRUE(c.outOfRange) << e.what();
        EXPECT_NE(std::string(e.what()).find("range"), std::string::npos) << e.what();
    } catch (const std::invalid_argument& e) {
        EXPECT_FALSE(c.outOfRange) << e.what();
        EXPECT_NE(std::string(e.what()).size(), 0u);
    }
    EXPECT_EQ(parent->numChildren(), 3) << "a failed call must not change the list";
}

// With three children, getChildAt(3) is the first index past the end. addChildAt may append at 3,
// so 4 is its first bad index, while setChildIndex already fails at 3 because the child is one of
// the three. The labels become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Container, ContainerErrorTest,
    ::testing::Values(
        ErrorCase{"getChildAt", [](Sprite& p, Sprite&) { p.getChildAt(3); }, true},
        ErrorCase{"getChildAtNegative", [](Sprite& p, Sprite&) { p.getChildAt(-1); }, true},
        ErrorCase{"removeChildAt", [](Sprite& p, Sprite&) { p.removeChildAt(5); }, true},
        ErrorCase{"addChildAt", [](Sprite& p, Sprite&) { p.addChildAt(std::make_shared<Shape>(), 4); }, true},
        ErrorCase{"setChildIndex", [](Sprite& p, Sprite&) { p.setChildIndex(p.getChildAt(0).get(), 3); }, true},
        ErrorCase{"swapChildrenAt", [](Sprite& p, Sprite&) { p.swapChildrenAt(0, 9); }, true},
        ErrorCase{"removeChildStranger", [](Sprite& p, Sprite& s) { p.removeChild(&s); }, false},
        ErrorCase{"getChildIndexStranger", [](Sprite& p, Sprite& s) { p.getChildIndex(&s); }, false},
        ErrorCase{"swapChildrenStranger", [](Sprite& p, Sprite& s) { p.swapChildren(p.getChildAt(0).get(), &s); }, false},
        ErrorCase{"addNull", [](Sprite& p, Sprite&) { p.addChild(std::shared_ptr<Shape>()); }, false},
        ErrorCase{"addItself", [](Sprite& p, Sprite&) { p.addChild(rt::as<Sprite>(&p)); }, false},
        ErrorCase{"addAncestor",
                  [](Sprite& p, Sprite&) {
                      // a is already inside the parent, so taking the parent as its child would
                      // close a loop in the tree.
                      auto child = rt::as<Sprite>(p.getChildAt(0));
                      child->addChild(rt::as<Sprite>(&p));
                  },
                  false}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ContainerEvents, AddedAndRemovedReachTheSubtreeOnStage) {
    auto stage = std::make_shared<Stage>();
    auto box = std::make_shared<Sprite>();
    auto inner = box->addChild(std::make_shared<Shape>());
    std::vector<std::string> log;
    // Builds a listener that logs a fixed label; the label is captured by value because this call
    // ends before the event comes.
    auto note = [&log](const char* what) { return [&log, what](Event&) { log.push_back(what); }; };
    box->addEventListener(EventType::Added, note("box added"));
    box->addEventListener(EventType::AddedToStage, note("box on stage"));
    inner->addEventListener(EventType::AddedToStage, note("inner on stage"));
    box->addEventListener(EventType::Removed, note("box removed"));
    inner->addEventListener(EventType::RemovedFromStage, note("inner off stage"));
    // box hears Added before AddedToStage, and the stage event then goes down to inner.
    stage->addChild(box);
    EXPECT_NE(inner->stage(), nullptr);
    // Removing box takes inner off the stage as well, though inner stays a child of box.
    stage->removeChild(box.get());
    EXPECT_EQ(inner->stage(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"box added", "box on stage", "inner on stage",
                                             "box removed", "inner off stage"}));
}

TEST(Listeners, RemovedByHandleAndSafeToRemoveWhileDispatching) {
    auto s = std::make_shared<Sprite>();
    int first = 0, second = 0;
    // Declared before the first listener, which reads it by reference, since the id is known only
    // after the second registration.
    ListenerId secondId = 0;
    s->addEventListener(EventType::Scroll, [&](Event&) {
        ++first;
        s->removeEventListener(secondId);
    });
    secondId = s->addEventListener(EventType::Scroll, [&](Event&) { ++second; });
    s->dispatchEvent(EventType::Scroll);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "a listener removed during the dispatch must not run";
    // False, because the handle was already used up during the dispatch.
    EXPECT_FALSE(s->removeEventListener(secondId));
}

TEST(Geometry, BoundsAndPointsThroughNestedTransforms) {
    auto outer = std::make_shared<Sprite>();
    outer->setX(100);
    outer->setY(50);
    outer->setScaleX(2);
    auto shape = outer->addChild(filledRect(0, 0, 10, 20));
    shape->setX(5);
    shape->setRotation(90);
    // The turn by 90 degrees maps x 0..10, y 0..20 to x -20..0, y 0..10. Adding 5 to x gives
    // -15..5, so the width is 20 and the height 10. The outer transform does not count, as the
    // bounds are asked for in its own space.
    const Rectangle b = shape->getBounds(outer.get());
    EXPECT_NEAR(b.x, -15, 1e-9);
    EXPECT_NEAR(b.width, 20, 1e-9);
    EXPECT_NEAR(b.height, 10, 1e-9);
    // (10, 0) turns to (0, 10) and moves to (5, 10); the outer scale makes it (10, 10) and its
    // offset (110, 60).
    const Point g = shape->localToGlobal({10, 0});
    EXPECT_NEAR(g.x, 110, 1e-9);
    EXPECT_NEAR(g.y, 60, 1e-9);
    const Point back = shape->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(Geometry, WidthAndHeightRescale) {
    auto s = filledRect(0, 0, 40, 10);
    // Setting a width changes the scale, not the drawing: 100 / 40 = 2.5.
    s->setWidth(100);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2.5);
    EXPECT_DOUBLE_EQ(s->width(), 100);
    s->setHeight(5);
    EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);
    // Angles are brought into a half turn to either side, so 270 reads back as -90.
    s->setRotation(270);
    EXPECT_DOUBLE_EQ(s->rotation(), -90);
}

TEST(Geometry, HitTestPointFollowsTheShapeNotTheBox) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0);
    s->graphics().drawCircle(50, 50, 50);
    EXPECT_TRUE(s->hitTestPoint(50, 50, true));
    // (5, 5) is about 64 from the centre, beyond the radius of 50, yet inside the bounding box.
    EXPECT_FALSE(s->hitTestPoint(5, 5, true)) << "the corner of the box is outside the circle";
    EXPECT_TRUE(s->hitTestPoint(5, 5, false));
}

}  // namespace
}  // namespace rt
