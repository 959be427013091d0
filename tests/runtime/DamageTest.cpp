/*
 * Exercises the renderer's partial repainting on a scene of plain shapes, a rectangular and a
 * round mask, a scaled bitmap and a tweened clip. The fixture keeps one renderer and one surface
 * for a whole test, because what has to be repainted depends on what that pair drew before. Tests
 * change the scene, draw, then look at the damage list, the difference from a fresh drawing, or
 * both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Helpers.h"

namespace rt {
namespace {

using testing::filledRect;

// A window surface drawn frame after frame by one renderer repainting only what changed, checked
// against a fresh full drawing after every change.
class DamageTest : public ::testing::Test {
protected:
    // The stage content is 640 x 1120, so a stage unit is half a pixel here; damage areas below
    // are counted in surface pixels, not stage units.
    static constexpr int kW = 320, kH = 560;  // half scale

    void SetUp() override {
        window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        stage->addChild(filledRect(0, 0, 640, 1120, 0x334455));
        scene = stage->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 12; ++i) {
            auto s = scene->addChild(filledRect(0, 0, 60, 40, 0x102030 * (i % 7 + 1)));
            // Four columns 150 apart and three rows 200 apart: shape 5 lands at x 170, y 300.
            s->setX(20 + (i % 4) * 150);
            s->setY(100 + (i / 4) * 200);
            shapes.push_back(s);
        }
        group = scene->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 3; ++i) group->addChild(filledRect(i * 70, 700, 60, 60, 0xEE8800));
        // The window spans x 0 to 150, so it shows the items at 0 and 70 whole and only 10 units
        // of the one at 140. The tests on masked damage rely on item 1 being fully inside.
        window_ = scene->addChild(filledRect(0, 690, 150, 80, 0));
        group->setMask(window_);
        // A list behind a round window (drawn through a true mask, not a clip) with blinking icons.
        roundList = scene->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 4; ++i) {
            roundList->addChild(filledRect(0, i * 50, 120, 40, 0x3366CC));
            icons.push_back(roundList->addChild(filledRect(100, i * 50, 16, 16, 0xFFFFFF)));
        }
        roundList->setX(480);
        roundList->setY(640);
        auto lens = scene->addChild(std::make_shared<Shape>());
        lens->graphics().beginFill(0);
        lens->graphics().drawCircle(540, 720, 70);
        roundList->setMask(lens);
        // A picture shown smoothed at another scale, as rooms are.
        picture = std::make_shared<BitmapData>(64, 48, false, 0x204060);
        picture->fillRect({8, 8, 24, 16}, 0xFFE0C020);
        bitmap = scene->addChild(std::make_shared<Bitmap>(picture, true));
        bitmap->setX(300);
        bitmap->setY(40);
        bitmap->setScaleX(2.5);
        bitmap->setScaleY(2.5);
        TimelineDef def;
        def.totalFrames = 10;
        Keyframe a, b;
        // Keyframe a covers frames 1 to 9 and is tweened toward b on frame 10, so the running clip
        // is a source of damage by itself until a test stops it.
        a.start = 1, a.span = 9, b.start = 10, b.span = 1;
        a.instance = b.instance = Keyframe::Instance{[] { return filledRect(0, 0, 30, 30, 0xFFFFFF); }, "m", 1};
        a.tween = Tween{};
        b.props.x = 500;
        b.props.y = 300;
        b.props.alpha = 0.3;
        def.layers.push_back(Layer{"m", {a, b}});
        clip = scene->addChild(std::make_shared<MovieClip>(std::make_shared<const TimelineDef>(def)));
        clip->setY(900);
    }
    void TearDown() override { cairo_surface_destroy(window); }

    // Moving pictures may be drawn up to half a pixel off; once still they must match exactly.
    void frame(const std::string& what) {
        stage->tick();
        incremental.renderStage(*stage, window);
        // Nothing changes between the two passes, so the second one treats what just moved as
        // still and can settle it before the comparison. It also means that lastDamage() after
        // frame() describes the second pass, not the change itself.
        incremental.renderStage(*stage, window);
        EXPECT_LE(testing::differenceFromFreshDrawing(*stage, window), 2) << "after: " << what;
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> scene, group;
    std::shared_ptr<Shape> window_;
    std::shared_ptr<MovieClip> clip;
    std::vector<std::shared_ptr<Shape>> shapes;
    std::shared_ptr<Sprite> roundList;
    std::vector<std::shared_ptr<Shape>> icons;
    std::shared_ptr<BitmapData> picture;
    std::shared_ptr<Bitmap> bitmap;
    // Created in SetUp and freed in TearDown; tests draw on it but must not destroy it.
    cairo_surface_t* window = nullptr;
    Renderer incremental;
};

TEST_F(DamageTest, RepaintsOnlyWhatChangedAndStaysRight) {
    frame("first frame");
    // A playing clip would add its own damage and spoil both the empty list and the small area
    // expected below.
    clip->stop();
    frame("clip stopped");
    frame("still");
    EXPECT_TRUE(incremental.lastDamage().empty()) << "a still frame repaints nothing";
    shapes[0]->setX(shapes[0]->x() + 4);
    // Drawn directly rather than through frame(), whose second pass would replace the damage of
    // this move with that of a still stage.
    incremental.renderStage(*stage, window);
    ASSERT_FALSE(incremental.lastDamage().empty());
    double area = 0;
    for (const Rectangle& r : incremental.lastDamage()) area += r.width * r.height;
    // The limit is 320 * 560 / 20 = 8960 pixels, while the shape is 30 x 20 pixels and moves by 2,
    // so its old and new places fit with much room to spare.
    EXPECT_LT(area, kW * kH / 20.0) << "a small move repaints a small area";
    frame("one shape moved");
}

TEST_F(DamageTest, RandomChangesNeverLeaveStalePixels) {
    // The fixed seed makes a failing step come up again on the next run. Adding, removing or
    // reordering changes alters the whole sequence.
    std::mt19937 rng(20261222);
    // Gives 0 to n - 1, so n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"move", [&] { shapes[pick(12)]->setX(pick(600)); }},
        {"fade", [&] { shapes[pick(12)]->setAlpha(pick(11) / 10.0); }},
        {"hide/show",
         [&] {
             auto& s = shapes[pick(12)];
             s->setVisible(!s->visible());
         }},
        {"brightness", [&] { applyBrightness(*shapes[pick(12)], pick(3) * -0.3); }},
        {"redraw",
         [&] {
             auto& g = shapes[pick(12)]->graphics();
             g.clear();
             // At most 254 is added, which stays in the blue byte and leaves green untouched.
             g.beginFill(0x00FF00 + pick(255));
             g.drawCircle(20, 20, 10 + pick(30));
         }},
        {"restack",
         [&] {
             auto& s = shapes[pick(12)];
             // A shape taken out by "remove/add" has no parent and so no index to change. Valid
             // places here end at numChildren() - 1, while adding below may also use numChildren()
             // itself.
             if (s->parent()) scene->setChildIndex(s.get(), pick(scene->numChildren()));
         }},
        {"remove/add",
         [&] {
             // The shapes vector still owns a removed shape, so it can be changed while off the
             // scene and put back later.
             auto& s = shapes[pick(12)];
             if (s->parent())
                 scene->removeChild(s.get());
             else
                 scene->addChildAt(s, pick(scene->numChildren() + 1));
         }},
        {"move the mask", [&] { window_->setX(pick(400)); }},
        {"move the masked group", [&] { group->setY(pick(200) - 100); }},
        {"blink inside the clipped group",
         [&] {
             auto item = group->getChildAt(pick(3));
             item->setVisible(!item->visible());
         }},
        {"blink inside the round window",
         [&] {
             auto& i = icons[pick(4)];
             i->setVisible(!i->visible());
         }},
        {"glide the list under its window", [&] { roundList->setY(600 + pick(80) + 0.3); }},
        {"move the round window", [&] { roundList->mask()->setX(pick(60) - 30); }},
        {"repaint the picture",
         [&] {
             // The corner is at most (55, 39), so the 8 x 8 square always fits the 64 x 48
             // picture.
             picture->fillRect({double(pick(56)), double(pick(40)), 8, 8}, 0xFF000000 | (pick(255) << 8));
         }},
        {"move the picture by a fraction", [&] { bitmap->setX(280 + pick(40) + pick(10) / 10.0); }},
        {"fade the picture", [&] { bitmap->setAlpha(pick(11) / 10.0); }},
        {"replay the clip", [&] { clip->gotoAndPlay(1 + pick(10)); }},
        {"scroll the scene", [&] { scene->setY(pick(30) - 15); }},
        {"stage colour", [&] { stage->setColor(0x010101 * pick(255)); }},
        {"nothing", [] {}},
    };
    frame("first");
    // Stops at the first failure, since stale pixels could stay and make later steps fail as well;
    // the message then names the change that caused it.
    for (int i = 0; i < 120 && !HasFailure(); ++i) {
        const auto& [name, change] = changes[pick(int(changes.size()))];
        change();
        frame(name + " at step " + std::to_string(i));
    }
}

// The change receives the fixture as an argument because the parameter values are built outside
// any test, before there is a scene to capture.
struct InsideChange {
    const char* name;
    std::function<void(DamageTest&)> change;
    double maxArea;  // pixels: the changed item with its edges, well below its window's
};

void PrintTo(const InsideChange& c, std::ostream* os) { *os << c.name; }

// Adds a public way to the protected group, which the lambdas in the parameter list could not
// reach otherwise. Their downcast holds because the test passes itself, and it derives from this
// class.
class MaskedDamage : public DamageTest, public ::testing::WithParamInterface<InsideChange> {
public:
    std::shared_ptr<Sprite> clippedGroup() const { return group; }
};

// One blinking item in a list behind a rectangular window repaints that item, not the whole list.
TEST_P(MaskedDamage, AChangeInsideRepaintsOnlyThatChange) {
    clip->stop();
    frame("first");
    frame("still");
    GetParam().change(*this);
    // A single pass, so that the list read next belongs to this change alone.
    incremental.renderStage(*stage, window);
    double area = 0;
    for (const Rectangle& r : incremental.lastDamage()) area += r.width * r.height;
    EXPECT_GT(area, 0);
    EXPECT_LT(area, GetParam().maxArea);
    frame(GetParam().name);
}

// Item 1 is 60 x 60 units, or 30 x 30 pixels, and 34 x 34 allows two pixels of edge on each side.
// A move may repaint the old and the new place, hence twice that: 2312 pixels, still below the 75
// x 40 = 3000 of the whole window.
INSTANTIATE_TEST_SUITE_P(
    Changes, MaskedDamage,
    ::testing::Values(InsideChange{"hidden",
                                   [](DamageTest& t) {
                                       static_cast<MaskedDamage&>(t).clippedGroup()->getChildAt(1)->setVisible(false);
                                   },
                                   34 * 34},
                      InsideChange{"moved",
                                   [](DamageTest& t) {
                                       auto item = static_cast<MaskedDamage&>(t).clippedGroup()->getChildAt(1);
                                       item->setX(item->x() + 2);
                                   },
                                   2 * 34 * 34}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamageTest, ANewSurfaceIsPaintedWhole) {
    frame("first");
    cairo_surface_t* other = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    // The stage has not changed since the last pass; only the target has, and nothing drawn on the
    // former one can be relied on here.
    incremental.renderStage(*stage, other);
    ASSERT_EQ(incremental.lastDamage().size(), 1u);
    EXPECT_DOUBLE_EQ(incremental.lastDamage()[0].width, kW);
    cairo_surface_destroy(other);
}

// What something else drew over the target (a web view the window draws on the stage's pixels)
// is repainted by the stage once told, and only there, however still the stage is.
TEST_F(DamageTest, AnAreaDrawnOnByAnotherIsRepaintedWhenTold) {
    clip->stop();
    frame("first");
    frame("still");
    cairo_t* cr = cairo_create(window);
    cairo_rectangle(cr, 10.5, 400.25, 100, 50);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The drawing above went through its own cairo context, so the renderer learns of it only by
    // this call. The rectangle is in surface pixels, the same numbers as were filled.
    incremental.invalidate(Rectangle{10.5, 400.25, 100, 50});
    incremental.renderStage(*stage, window);
    ASSERT_EQ(incremental.lastDamage().size(), 1u);
    const Rectangle repainted = incremental.lastDamage()[0];
    // The area grows outward to whole pixels: 10.5 to 110.5 becomes 10 to 111, and 400.25 to
    // 450.25 becomes 400 to 451, so half-covered edge pixels are restored too.
    EXPECT_EQ(repainted.x, 10);
    EXPECT_EQ(repainted.y, 400);
    EXPECT_EQ(repainted.right(), 111);
    EXPECT_EQ(repainted.bottom(), 451);
    // No tolerance here: the clip is stopped and nothing moves, so the result has to match
    // exactly.
    EXPECT_EQ(testing::differenceFromFreshDrawing(*stage, window), 0);
    incremental.renderStage(*stage, window);
    EXPECT_TRUE(incremental.lastDamage().empty()) << "told once, repainted once";
}

}  // namespace
}  // namespace rt
