/*
 * Builds small timelines in code and checks what a MovieClip does with them when it is sent from
 * frame to frame or ticked by a Stage. The helpers put together keyframes, instances and frame
 * actions; a finished definition is checked for problems and wrapped in a clip, which has its
 * frame 1 in place as soon as it is constructed. Tests look children up by name again after a
 * move, because a keyframe may have replaced the object. Pointers kept from before the move then
 * tell a continued instance from a new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Helpers.h"

namespace rt {
namespace {

using K = FrameAction::Kind;

// The rectangle is made when the factory is called, not when the keyframe is described, so two
// instances described with the same helper can still be two objects.
InstanceFactory shapeFactory() {
    return [] { return testing::filledRect(0, 0, 10, 10); };
}

// The identity, not the name, ties keyframes together: two keyframes named "item" with identity 1
// keep one object, while "item" with identity 2 starts another.
Keyframe::Instance instance(const char* name, int identity, InstanceFactory f = shapeFactory()) {
    return Keyframe::Instance{std::move(f), name, identity};
}

// A keyframe covers the frames from start to start + span - 1, so key(1, 4) holds 1 to 4 and
// key(5, 5) holds 5 to 9. Passing std::nullopt for the instance makes a keyframe that shows
// nothing. Properties other than x keep their defaults, so keyframes made here differ in x alone.
Keyframe key(int start, int span, std::optional<Keyframe::Instance> inst, double x = 0) {
    Keyframe k;
    k.start = start;
    k.span = span;
    k.instance = std::move(inst);
    k.props.x = x;
    return k;
}

// An empty target means the clip that owns the action, a name means its child: act(K::Stop) stops
// the clip itself, act(K::Stop, "runner") stops the child called "runner".
FrameAction act(K kind, std::string target = {}) {
    FrameAction a;
    a.kind = kind;
    a.target = std::move(target);
    return a;
}

FrameAction gotoAction(K kind, int frame) {
    FrameAction a = act(kind);
    a.frame = frame;
    return a;
}

// The definition is checked before it is moved into the clip. EXPECT_EQ is used because the ASSERT
// macros return without a value and can't stand in a function that returns one; after a failure
// here the test therefore still goes on with the clip.
std::shared_ptr<MovieClip> clipOf(TimelineDef def) {
    EXPECT_EQ(def.problem(), std::nullopt);
    return std::make_shared<MovieClip>(std::make_shared<const TimelineDef>(std::move(def)));
}

class TimelinePersistence : public ::testing::Test {
protected:
    void SetUp() override {
        TimelineDef def;
        def.totalFrames = 12;
        def.labels = {{5, "second"}, {10, "other"}};
        // Keyframes 1 and 5 are one instance, 10 starts a new one, 12 is empty.
        def.layers.push_back(Layer{"art",
                                   {key(1, 4, instance("item", 1), 0), key(5, 5, instance("item", 1), 100),
                                    key(10, 2, instance("item", 2), 200), key(12, 1, std::nullopt)}});
        clip = clipOf(std::move(def));
        clip->stop();
    }
    // Searches the current children on each call, so the result follows the frame the clip is on
    // and is null where the timeline shows no "item".
    std::shared_ptr<DisplayObject> item() const { return clip->getChildByName("item"); }
    std::shared_ptr<MovieClip> clip;
};

TEST_F(TimelinePersistence, TheSameInstanceSpansItsKeyframes) {
    auto first = item();
    ASSERT_NE(first, nullptr);
    clip->gotoAndStop("second");
    EXPECT_EQ(item(), first) << "keyframe 5 continues the instance of keyframe 1";
    EXPECT_DOUBLE_EQ(first->x(), 100) << "entering a keyframe writes its properties";
    clip->gotoAndStop(10);
    EXPECT_NE(item(), first) << "keyframe 10 starts a new instance";
    // The pointer held by the test keeps the replaced object alive, so its parent can still be
    // asked for after the clip has let it go.
    EXPECT_EQ(first->parent(), nullptr);
    clip->gotoAndStop(12);
    EXPECT_EQ(item(), nullptr) << "an empty keyframe removes the instance";
    EXPECT_EQ(clip->numChildren(), 0);
}

TEST_F(TimelinePersistence, InstancesSurviveAGotoWithinTheirSpan) {
    // Frame 10 holds identity 2, so going back to 3 brings in identity 1 again. The moves to 7 and
    // then 2 cross the keyframe at 5 in both directions but stay within frames 1 to 9, all of
    // identity 1, so the object must stay the same.
    clip->gotoAndStop(10);
    clip->gotoAndStop(3);
    auto fresh = item();
    clip->gotoAndStop(7);
    EXPECT_EQ(item(), fresh);
    clip->gotoAndStop(2);
    EXPECT_EQ(item(), fresh);
    EXPECT_EQ(clip->numChildren(), 1);
}

TEST_F(TimelinePersistence, CodeOwnsPropertiesBetweenKeyframes) {
    // Frames 6 and 9 both lie in the keyframe that covers 5 to 9. No keyframe is entered between
    // them, so its x of 100 is not written over the 7 set here.
    clip->gotoAndStop(6);
    item()->setX(7);
    clip->gotoAndStop(9);
    EXPECT_DOUBLE_EQ(item()->x(), 7);
}

TEST_F(TimelinePersistence, AKeyframeWritesOnlyWhatItChanges) {
    // The keyframes at 1 and 5 differ in x only, 0 against 100. Entering 5 writes x and has to
    // leave the three values set here as they are.
    item()->setVisible(false);
    item()->setAlpha(0.5);
    item()->setY(33);
    clip->gotoAndStop(5);
    EXPECT_DOUBLE_EQ(item()->x(), 100);
    EXPECT_FALSE(item()->visible()) << "the timeline does not animate visibility here";
    EXPECT_DOUBLE_EQ(item()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(item()->y(), 33);
}

TEST_F(TimelinePersistence, AnInstanceRemovedByCodeStaysRemovedForItsSpan) {
    // The keyframe at 5 continues identity 1, so entering it on the way to 6 must not bring the
    // removed object back. Frame 10 has identity 2, which the removal does not touch.
    clip->removeChild(item());
    clip->gotoAndStop(6);
    EXPECT_EQ(item(), nullptr);
    clip->gotoAndStop(10);
    EXPECT_NE(item(), nullptr) << "the next instance comes back";
}

TEST_F(TimelinePersistence, LabelsAndErrors) {
    // Frame 7 has no label of its own. currentLabel gives the one it falls under, "second" from
    // frame 5, while currentFrameLabel answers only for the exact frame.
    clip->gotoAndStop(7);
    EXPECT_EQ(clip->currentLabel(), "second");
    EXPECT_EQ(clip->currentFrameLabel(), "");
    ASSERT_EQ(clip->currentLabels().size(), 2u);
    EXPECT_THROW(clip->gotoAndPlay("nowhere"), std::invalid_argument);
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 12) << "frames beyond the end are clamped";
}

TEST(TimelineLayers, LaterLayersStackInFront) {
    TimelineDef def;
    def.totalFrames = 2;
    // This instance arrives on frame 2, when the one in front has been there since frame 1, so the
    // child order has to come from the layers and not from the time of arrival.
    def.layers.push_back(Layer{"back", {key(2, 1, instance("back", 1))}});
    def.layers.push_back(Layer{"front", {key(1, 2, instance("front", 1))}});
    auto clip = clipOf(std::move(def));
    clip->gotoAndStop(2);
    ASSERT_EQ(clip->numChildren(), 2);
    EXPECT_EQ(clip->getChildAt(0)->name(), "back");
    EXPECT_EQ(clip->getChildAt(1)->name(), "front");
}

// The tap-mark blink: frame 1 stops and hides, 2 shows, 17 goes back to 2 and plays on.
TimelineDef blinkTimeline() {
    TimelineDef def;
    def.totalFrames = 17;
    def.actions[1] = {act(K::Stop), act(K::Hide)};
    def.actions[2] = {act(K::Show)};
    def.actions[17] = {gotoAction(K::GotoAndPlay, 2)};
    return def;
}

TEST(FrameActions, RunOnTheFramesEntered) {
    auto stage = std::make_shared<Stage>();
    auto blink = stage->addChild(clipOf(blinkTimeline()));
    EXPECT_FALSE(blink->visible());
    EXPECT_FALSE(blink->isPlaying());
    stage->tick();
    EXPECT_EQ(blink->currentFrame(), 1) << "stopped on frame 1";
    blink->gotoAndPlay(2);
    EXPECT_TRUE(blink->visible()) << "the goto ran frame 2's actions before returning";
    // Fifteen ticks from frame 2 reach frame 17, whose goto runs within that same tick, so the
    // clip is never seen resting on 17.
    for (int i = 0; i < 15; ++i) stage->tick();
    EXPECT_EQ(blink->currentFrame(), 2) << "frame 17 sent it back to 2";
    EXPECT_TRUE(blink->isPlaying());
    stage->tick();
    EXPECT_EQ(blink->currentFrame(), 3);
    blink->setVisible(false);
    blink->gotoAndStop(3);
    EXPECT_FALSE(blink->visible()) << "a goto to the current frame runs nothing";
}

TEST(FrameActions, HiddenHitAreaAndPressSwitches) {
    TimelineDef def;
    def.layers.push_back(Layer{"hit", {key(1, 1, instance("dummy", 1))}});
    // The guide is a clip of its own and has no parent until the outer clip places it, so its
    // request to be removed can only take effect after that.
    def.layers.push_back(Layer{"guide", {key(1, 1, instance("guide", 2, [] {
                                   TimelineDef g;
                                   g.actions[1] = {act(K::Hide), act(K::NoPresses),
                                                   act(K::NoChildPresses), act(K::RemoveFromParent)};
                                   return std::make_shared<MovieClip>(
                                       std::make_shared<const TimelineDef>(std::move(g)));
                               }))}});
    // With `hide` set, the action makes the child the hit area and also turns it invisible; the
    // clip keeps it as its hitArea all the same.
    FrameAction hitArea = act(K::SetHitArea, "dummy");
    hitArea.hide = true;
    FrameAction fade = act(K::SetAlpha);
    fade.value = 0.25;
    def.actions[1] = {hitArea, fade, act(K::CacheAsBitmap)};
    auto clip = clipOf(std::move(def));
    auto dummy = clip->getChildByName("dummy");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(clip->hitArea(), dummy);
    EXPECT_FALSE(dummy->visible());
    EXPECT_DOUBLE_EQ(clip->alpha(), 0.25);
    EXPECT_TRUE(clip->cacheAsBitmap());
    EXPECT_EQ(clip->getChildByName("guide"), nullptr)
        << "a guide that removes itself on frame 1 is gone once placed";
}

// expectedX is the x halfway along a move from 0 to 100. At that point the ease shifts the linear
// 50 by a quarter of its value: 100 gives 75, 50 gives 62.5 and -100 gives 25.
struct TweenCase {
    const char* name;
    double ease;
    double expectedX;
};

// GoogleTest finds this function through the namespace of TweenCase and uses it to print the
// parameter; without it, the output would show the bytes of the struct.
void PrintTo(const TweenCase& c, std::ostream* os) { *os << c.name; }

class TweenTest : public ::testing::TestWithParam<TweenCase> {};

TEST_P(TweenTest, BlendsWithTheClassicEase) {
    TimelineDef def;
    def.totalFrames = 11;
    // The tween runs from frame 1 to the keyframe at 11, so frame 6 is 5 of 10 steps along, a
    // progress of 0.5 before easing.
    Keyframe from = key(1, 10, instance("mover", 1), 0);
    from.tween = Tween{GetParam().ease};
    from.props.alpha = 1;
    from.props.color = ColorTransform::brightness(0);
    Keyframe to = key(11, 1, instance("mover", 1), 100);
    to.props.alpha = 0;
    to.props.rotation = 90;
    to.props.color = ColorTransform::brightness(-1);
    def.layers.push_back(Layer{"l", {from, to}});
    auto clip = clipOf(std::move(def));
    auto mover = clip->getChildByName("mover");
    clip->gotoAndStop(6);  // halfway
    EXPECT_EQ(clip->getChildByName("mover"), mover);
    EXPECT_NEAR(mover->x(), GetParam().expectedX, 1e-9);
    // As x runs from 0 to 100, x / 100 is the eased progress, and the other properties must follow
    // the same value. For 75 that means alpha 0.25, rotation 67.5 and a red multiplier of 0.25.
    const double t = GetParam().expectedX / 100;
    EXPECT_NEAR(mover->alpha(), 1 - t, 1e-9);
    EXPECT_NEAR(mover->rotation(), 90 * t, 1e-9);
    EXPECT_NEAR(mover->colorTransform().redMultiplier, 1 - t, 1e-9);
    clip->gotoAndStop(11);
    EXPECT_DOUBLE_EQ(mover->x(), 100);
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenTest,
                         ::testing::Values(TweenCase{"linear", 0, 50}, TweenCase{"fullEaseOut", 100, 75},
                                           TweenCase{"fullEaseIn", -100, 25}, TweenCase{"halfEaseOut", 50, 62.5}),
                         [](const ::testing::TestParamInfo<TweenCase>& info) { return std::string(info.param.name); });

TEST(TickOrder, ParentsFirstAndNewClipsWaitATick) {
    // The parent's frame 2 stops its child: run before the child advances, the child stays on 1.
    auto childFactory = [] {
        TimelineDef c;
        c.totalFrames = 5;
        return std::make_shared<MovieClip>(std::make_shared<const TimelineDef>(std::move(c)));
    };
    TimelineDef def;
    def.totalFrames = 3;
    def.layers.push_back(Layer{"a", {key(1, 3, instance("runner", 1, childFactory))}});
    def.layers.push_back(Layer{"b", {key(3, 1, instance("late", 2, childFactory))}});
    def.actions[2] = {act(K::Stop, "runner")};
    def.actions[3] = {act(K::Stop)};
    auto stage = std::make_shared<Stage>();
    auto clip = stage->addChild(clipOf(std::move(def)));
    auto runner = as<MovieClip>(clip->getChildByName("runner"));
    std::vector<int> seen;
    // Both listeners write to one list, the clip's frame as a positive number and the runner's as
    // a negative one, so it shows order and position together. The first entries, 2 and -1, show
    // that the clip has already moved when its listener runs.
    clip->addEventListener(EventType::EnterFrame, [&](Event&) { seen.push_back(clip->currentFrame()); });
    runner->addEventListener(EventType::EnterFrame, [&](Event&) { seen.push_back(-runner->currentFrame()); });
    stage->tick();
    EXPECT_EQ(runner->currentFrame(), 1);
    // This tick takes the clip to frame 3, where "late" is placed and the clip stops. The new
    // child first advances on the following tick.
    stage->tick();
    auto late = as<MovieClip>(clip->getChildByName("late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->currentFrame(), 1) << "created during this tick";
    stage->tick();
    EXPECT_EQ(late->currentFrame(), 2);
    EXPECT_EQ(seen, (std::vector<int>{2, -1, 3, -1, 3, -1})) << "listeners in subscription order";
}

// A class of the game builds its symbol into itself and finds its children by name.
class Door : public MovieClip {
public:
    // The base constructor has placed the children of frame 1 before this body runs, which is why
    // they can be looked up here. The null test lets a symbol without a plate construct as well.
    explicit Door(std::shared_ptr<const TimelineDef> def) : MovieClip(std::move(def)) {
        plate = as<MovieClip>(getChildByName("plate"));
        if (plate) plate->gotoAndStop(2);
    }
    std::shared_ptr<MovieClip> plate;
};

TEST(LinkedClass, FindsItsChildrenInItsConstructor) {
    TimelineDef def;
    def.layers.push_back(Layer{"p", {key(1, 1, instance("plate", 1, [] {
                                   TimelineDef p;
                                   p.totalFrames = 3;
                                   p.actions[1] = {act(K::Stop)};
                                   return std::make_shared<MovieClip>(
                                       std::make_shared<const TimelineDef>(std::move(p)));
                               }))}});
    auto door = std::make_shared<Door>(std::make_shared<const TimelineDef>(std::move(def)));
    ASSERT_NE(door->plate, nullptr);
    EXPECT_EQ(door->plate->currentFrame(), 2);
    EXPECT_EQ(door->plate->parent(), door.get());
}

// A linked class whose constructor throws, as one does when its symbol lacks a child it needs.
TEST(LinkedClass, AThrowingConstructorLeavesOtherClipsWorking) {
    TimelineDef broken;
    broken.layers.push_back(Layer{"p", {key(1, 1, instance("part", 1, []() -> std::shared_ptr<DisplayObject> {
                                                throw std::runtime_error("part is missing");
                                            }))}});
    const auto brokenDef = std::make_shared<const TimelineDef>(std::move(broken));
    // If a throwing constructor left something behind in state that clips share, forty of them
    // would pile it up before the sound clip below is made.
    for (int i = 0; i < 40; ++i) EXPECT_THROW(MovieClip{brokenDef}, std::runtime_error);

    TimelineDef def;
    def.totalFrames = 3;
    def.layers.push_back(Layer{"a", {key(1, 3, instance("item", 1))}});
    auto clip = clipOf(std::move(def));
    EXPECT_NE(clip->getChildByName("item"), nullptr) << "a new clip still builds its frame 1";
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->currentFrame(), 3) << "a clip still moves to the frame it is sent to";
}

TEST(TimelineProblems, NamesWhatIsWrong) {
    TimelineDef def;
    def.totalFrames = 4;
    // The first keyframe covers frames 1 to 3 and the second 2 to 3, so they collide on two frames
    // of one layer.
    def.layers.push_back(Layer{"x", {key(1, 3, std::nullopt), key(2, 2, std::nullopt)}});
    ASSERT_TRUE(def.problem());
    EXPECT_NE(def.problem()->find("overlaps"), std::string::npos);
    TimelineDef bad;
    // The definition has no labels at all, so the goto has nowhere to go, and the message must
    // name the label it looked for.
    FrameAction a = act(K::GotoAndStop);
    a.label = "missing";
    bad.actions[1] = {a};
    ASSERT_TRUE(bad.problem());
    EXPECT_NE(bad.problem()->find("missing"), std::string::npos);
}

}  // namespace
}  // namespace rt
