// The tick's walk over the tree while the frames it enters change the child lists.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Helpers.h"

namespace rt {
namespace {

// --- forEachStandingChild: the list as it stood when the walk began ---

struct WalkCase {
    const char* what;
    const char* trigger;  // the child whose visit runs `change`
    std::function<void(DisplayObjectContainer&)> change;
    // Names in the order of the visits, joined without separators: "abd" means that c was skipped.
    const char* visited;
};

// GoogleTest finds this overload by the argument's type and prints the description in place of the
// raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.what; }

class StandingChildren : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override {
        for (const char* name : {"a", "b", "c", "d"}) {
            // As no other pointer keeps these children alive, a walk that removes one also tests
            // that the child being visited outlives its own removal.
            auto child = std::make_shared<Shape>();  // owned by the container alone
            child->setName(name);
            box->addChild(child);
        }
    }
    std::string walk(const std::function<void(DisplayObject&)>& alsoOnVisit = {}) {
        std::string visited;
        box->forEachStandingChild([&](DisplayObject& child) {
            // The name is noted before the extra callback runs, so a child that removes itself is
            // still recorded.
            visited += child.name();
            if (alsoOnVisit) alsoOnVisit(child);
        });
        return visited;
    }
    std::shared_ptr<Sprite> box = std::make_shared<Sprite>();
};

TEST_P(StandingChildren, VisitsTheListAsItStood) {
    const WalkCase& c = GetParam();
    const std::string visited = walk([&](DisplayObject& child) {
        if (child.name() == c.trigger) c.change(*box);
    });
    EXPECT_EQ(visited, c.visited);
}

// The raw pointer stays valid for the call because the box still owns the child, so the name must
// belong to a child that is in the box.
void removeNamed(DisplayObjectContainer& box, const char* name) { box.removeChild(box.getChildByName(name).get()); }

INSTANTIATE_TEST_SUITE_P(
    Changes, StandingChildren,
    ::testing::Values(
        WalkCase{"nothing", "a", [](DisplayObjectContainer&) {}, "abcd"},
        WalkCase{"a later child removed", "b", [](auto& box) { removeNamed(box, "c"); }, "abd"},
        WalkCase{"an earlier child removed", "b", [](auto& box) { removeNamed(box, "a"); }, "abcd"},
        WalkCase{"the visited child removes itself", "a", [](auto& box) { removeNamed(box, "a"); }, "abcd"},
        WalkCase{"everything removed", "a", [](auto& box) { box.removeChildren(); }, "a"},
        WalkCase{"a child added in front", "a",
                 [](auto& box) { box.addChildAt(std::make_shared<Shape>(), 0)->setName("x"); }, "abcd"},
        WalkCase{"a child added at the end", "a",
                 [](auto& box) { box.addChild(std::make_shared<Shape>())->setName("x"); }, "abcd"},
        WalkCase{"children reordered", "a",
                 [](auto& box) {
                     // The list goes from abcd to dabc and then, with places 1 and 3 swapped, to
                     // dcba. The running walk still follows the old order.
                     box.setChildIndex(box.getChildByName("d").get(), 0);
                     box.swapChildrenAt(1, 3);
                 },
                 "abcd"},
        WalkCase{"a nested walk removes one", "a",
                 [](auto& box) {
                     // The inner walk removes c while the outer one is still at a, so the outer
                     // walk has to notice a removal made at another level and skip c.
                     box.forEachStandingChild([&box](DisplayObject& inner) {
                         if (inner.name() == "b") removeNamed(box, "c");
                     });
                 },
                 "abd"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so spaces are
        // dropped: "children reordered" becomes "childrenreordered". The descriptions must stay
        // distinct after that.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// A plain TEST_F on a parameterised fixture has no parameter, so GetParam() must not be called
// here.
TEST_F(StandingChildren, ANewWalkSeesTheChanges) {
    walk([&](DisplayObject& child) {
        if (child.name() == "a") {
            removeNamed(*box, "b");
            box->addChild(std::make_shared<Shape>())->setName("x");
        }
    });
    // The first walk took out b and appended x, and a walk that begins afterwards uses the list as
    // it now stands.
    EXPECT_EQ(walk(), "acdx");
}

// --- Stage::tick over clips that change the tree ---

std::shared_ptr<const TimelineDef> frames(int total, std::map<int, std::vector<FrameAction>> actions = {},
                                          std::vector<Layer> layers = {}) {
    TimelineDef def;
    def.totalFrames = total;
    def.actions = std::move(actions);
    def.layers = std::move(layers);
    // A mistake in a test's own timeline is reported here and not as a puzzling frame number
    // later. The check has to come before the definition is moved from.
    EXPECT_EQ(def.problem(), std::nullopt);
    return std::make_shared<const TimelineDef>(std::move(def));
}

FrameAction removeSelf() {
    FrameAction a;
    a.kind = FrameAction::Kind::RemoveFromParent;
    return a;
}

TEST(TickWalk, AClipThatRemovesItselfStillAdvancesItsChildrenThisTick) {
    auto stage = std::make_shared<Stage>();
    // Clips start on frame 1, so the first tick enters frame 2 and runs the removal in the middle
    // of the walk.
    auto leaving = std::make_shared<MovieClip>(frames(3, {{2, {removeSelf()}}}));
    auto inner = leaving->addChild(std::make_shared<MovieClip>(frames(5)));
    auto after = std::make_shared<MovieClip>(frames(5));
    stage->addChild(std::move(leaving));  // the tree is its only owner
    stage->addChild(after);
    stage->tick();
    EXPECT_EQ(stage->numChildren(), 1);
    EXPECT_EQ(inner->currentFrame(), 2) << "the walk went on into the clip that left";
    EXPECT_EQ(inner->parent(), nullptr) << "the clip that left is gone";
    EXPECT_EQ(after->currentFrame(), 2) << "its sibling advanced once, neither skipped nor twice";
    stage->tick();
    // The inner clip has no parent any more, so this tick does not reach it and it stays on frame
    // 2.
    EXPECT_EQ(inner->currentFrame(), 2);
    EXPECT_EQ(after->currentFrame(), 3);
}

// The first clip's frame 2 builds an instance whose Added listener changes the stage's list: it
// removes a later clip and brings in an older one that was waiting outside the tree.
TEST(TickWalk, ClipsRemovedBeforeTheirTurnOrAddedDuringTheWalkWaitForTheNextTick) {
    auto stage = std::make_shared<Stage>();
    auto doomed = std::make_shared<MovieClip>(frames(5));
    auto parked = std::make_shared<MovieClip>(frames(5));
    auto last = std::make_shared<MovieClip>(frames(5));
    // The stage will own the first clip, whose timeline owns this factory. A shared pointer to the
    // stage in it would close a circle and keep them all alive.
    std::weak_ptr<Stage> weakStage = stage;
    InstanceFactory changer = [weakStage, doomed, parked] {
        auto s = std::make_shared<Shape>();
        // Runs while the first clip enters frame 2, that is, inside the stage's walk and before
        // the turn of the two later clips.
        s->addEventListener(EventType::Added, [weakStage, doomed, parked](Event&) {
            auto st = weakStage.lock();
            if (doomed->parent() == st.get()) st->removeChild(doomed.get());
            // Inserting at the front shifts the later clips along by one, so a walk that went by
            // position alone could visit a clip twice.
            st->addChildAt(parked, 0);
        });
        return s;
    };
    Keyframe k;
    // The keyframe covers frame 2 alone, so the factory's instance is placed by the first tick.
    k.start = 2;
    k.span = 1;
    k.instance = Keyframe::Instance{changer, "changer", 1};
    auto first = stage->addChild(std::make_shared<MovieClip>(frames(3, {}, {Layer{"l", {k}}})));
    stage->addChild(doomed);
    stage->addChild(last);
    stage->tick();
    ASSERT_NE(first->getChildByName("changer"), nullptr);
    EXPECT_EQ(doomed->parent(), nullptr);
    EXPECT_EQ(doomed->currentFrame(), 1) << "removed before its turn";
    EXPECT_EQ(parked->currentFrame(), 1) << "added during the walk";
    EXPECT_EQ(last->currentFrame(), 2);
    stage->tick();
    // Now part of the list when the walk begins, the parked clip makes its first step, one frame
    // behind the last clip.
    EXPECT_EQ(parked->currentFrame(), 2);
    EXPECT_EQ(last->currentFrame(), 3);
    EXPECT_EQ(first->currentFrame(), 3);
}

}  // namespace
}  // namespace rt
