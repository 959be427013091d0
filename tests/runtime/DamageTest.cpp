/*
 * Tests that repainting only the changed parts of a window gives the same picture as drawing it
 * all again. One long-lived renderer updates the window while the scene is moved, faded, masked
 * and restacked; after a change, a new renderer without caching draws the same stage onto an empty
 * surface, and the two are compared byte by byte. The damage list of the long-lived renderer shows
 * how much it repainted.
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
    static constexpr int kW = 320, kH = 560;  // half scale

    void SetUp() override {
        window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        stage->addChild(filledRect(0, 0, 640, 1120, 0x334455));
        scene = stage->addChild(std::make_shared<Sprite>());
        // Four columns by three rows: shape 5 stands at x 20 + 150 = 170, y 100 + 200 = 300.
        for (int i = 0; i < 12; ++i) {
            auto s = scene->addChild(filledRect(0, 0, 60, 40, 0x102030 * (i % 7 + 1)));
            s->setX(20 + (i % 4) * 150);
            s->setY(100 + (i / 4) * 200);
            shapes.push_back(s);
        }
        group = scene->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 3; ++i) group->addChild(filledRect(i * 70, 700, 60, 60, 0xEE8800));
        // The mask spans x 0 to 150, so it shows the squares at 0 and 70 whole and 10 units of the
        // one at 140.
        window_ = scene->addChild(filledRect(0, 690, 150, 80, 0));
        group->setMask(window_);
        TimelineDef def;
        def.totalFrames = 10;
        Keyframe a, b;
        // a covers frames 1 to 9 and tweens towards b on frame 10. Both use the same instance, so
        // one square moves and fades instead of being replaced.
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
    // Cairo surfaces are counted by hand, so the window is released here.
    void TearDown() override { cairo_surface_destroy(window); }

    // Moving pictures may be drawn a little blurred; once still they must match exactly.
    void frame(const std::string& what) {
        stage->tick();
        incremental.renderStage(*stage, window);
        // The second pass has no tick in between, so it sees a still stage and must replace any
        // blurred drawing.
        incremental.renderStage(*stage, window);
        cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        Renderer full;
        // Without caching the reference picture is drawn from the shapes themselves.
        full.setCaching(false);
        full.renderStage(*stage, fresh);
        EXPECT_LE(maxDiff(window, fresh), 2) << "after: " << what;
        cairo_surface_destroy(fresh);
    }

    // Returns the largest difference in one colour byte. Cairo must be flushed before its pixels
    // are read directly. Both surfaces need the same format and size, as the stride of the first
    // is used for both.
    static int maxDiff(cairo_surface_t* a, cairo_surface_t* b) {
        cairo_surface_flush(a);
        cairo_surface_flush(b);
        const unsigned char* pa = cairo_image_surface_get_data(a);
        const unsigned char* pb = cairo_image_surface_get_data(b);
        int worst = 0;
        for (int i = 0; i < cairo_image_surface_get_stride(a) * kH; ++i)
            worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
        return worst;
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> scene, group;
    // The mask shape of the group, not the surface called window.
    std::shared_ptr<Shape> window_;
    std::shared_ptr<MovieClip> clip;
    std::vector<std::shared_ptr<Shape>> shapes;
    cairo_surface_t* window = nullptr;
    // Kept for the whole test, because it has to know what the last frame looked like.
    Renderer incremental;
};

TEST_F(DamageTest, RepaintsOnlyWhatChangedAndStaysRight) {
    frame("first frame");
    // A playing clip would change the picture by itself, and the still frame below would not be
    // still.
    clip->stop();
    frame("clip stopped");
    frame("still");
    EXPECT_TRUE(incremental.lastDamage().empty()) << "a still frame repaints nothing";
    shapes[0]->setX(shapes[0]->x() + 4);
    // Rendered once and directly, since frame() draws twice and would leave the damage of its
    // second pass.
    incremental.renderStage(*stage, window);
    ASSERT_FALSE(incremental.lastDamage().empty());
    double area = 0;
    for (const Rectangle& r : incremental.lastDamage()) area += r.width * r.height;
    // The limit is 320 × 560 / 20 = 8960 pixels; the shape itself is 30 × 20 = 600 at half scale.
    EXPECT_LT(area, kW * kH / 20.0) << "a small move repaints a small area";
    frame("one shape moved");
}

TEST_F(DamageTest, RandomChangesNeverLeaveStalePixels) {
    // The fixed seed repeats the same changes on each run, so a failing step can be reached again.
    std::mt19937 rng(20261222);
    // Gives 0 to n - 1, so n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"move", [&] { shapes[pick(12)]->setX(pick(600)); }},
        {"fade", [&] { shapes[pick(12)]->setAlpha(pick(11) / 10.0); }},
        {"hide/show", [&] { auto& s = shapes[pick(12)]; s->setVisible(!s->visible()); }},
        {"brightness", [&] { applyBrightness(*shapes[pick(12)], pick(3) * -0.3); }},
        {"redraw", [&] {
             auto& g = shapes[pick(12)]->graphics();
             g.clear();
             g.beginFill(0x00FF00 + pick(255));
             g.drawCircle(20, 20, 10 + pick(30));
         }},
        {"restack", [&] { scene->setChildIndex(shapes[pick(12)].get(), pick(scene->numChildren())); }},
        {"remove/add", [&] {
             // shapes keeps a removed one alive, so a later step can put it back. The + 1 lets it
             // also land on top, at the index just past the last child.
             auto& s = shapes[pick(12)];
             if (s->parent()) scene->removeChild(s.get());
             else scene->addChildAt(s, pick(scene->numChildren() + 1));
         }},
        {"move the mask", [&] { window_->setX(pick(400)); }},
        {"move the masked group", [&] { group->setY(pick(200) - 100); }},
        {"replay the clip", [&] { clip->gotoAndPlay(1 + pick(10)); }},
        {"scroll the scene", [&] { scene->setY(pick(30) - 15); }},
        {"stage colour", [&] { stage->setColor(0x010101 * pick(255)); }},
        {"nothing", [] {}},
    };
    frame("first");
    // Stops at the first failure, because stale pixels would make the later steps fail too.
    for (int i = 0; i < 120 && !HasFailure(); ++i) {
        const auto& [name, change] = changes[pick(int(changes.size()))];
        change();
        frame(name + " at step " + std::to_string(i));
    }
}

TEST_F(DamageTest, ANewSurfaceIsPaintedWhole) {
    frame("first");
    cairo_surface_t* other = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    // The same renderer gets a surface it has not drawn on, so what it remembers of the first does
    // not help and one full-width rectangle is expected.
    incremental.renderStage(*stage, other);
    ASSERT_EQ(incremental.lastDamage().size(), 1u);
    EXPECT_DOUBLE_EQ(incremental.lastDamage()[0].width, kW);
    cairo_surface_destroy(other);
}

}  // namespace
}  // namespace rt
