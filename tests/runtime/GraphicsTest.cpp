/*
 * Checks vector drawing on a Shape by asking the same outline three ways: shape-accurate hit
 * tests, the reported bounds, and pixels read back after drawing into a bitmap. The tests build
 * paths through graphics(), then probe points chosen to lie just inside or outside the outline.
 * Colours read back are ARGB, so an opaque red fill of 0xFF0000 comes out as 0xFFFF0000.
 */
#include <gtest/gtest.h>

#include "Helpers.h"

namespace rt {
namespace {

using testing::alphaOf;
using testing::blueOf;
using testing::redOf;

std::shared_ptr<BitmapData> draw(const DisplayObject& o, int w, int h) {
    // Starts fully transparent, so an alpha of 0 afterwards means that nothing was painted there.
    auto out = std::make_shared<BitmapData>(w, h, true, 0);
    out->draw(o);
    return out;
}

TEST(Graphics, EvenOddLeavesAHoleThatTakesNoHit) {
    Shape frame;
    frame.graphics().beginFill(0xFF0000);
    frame.graphics().drawRect(0, 0, 100, 100);
    // Both rectangles belong to one fill. The point (50, 50) is enclosed twice, an even count, so
    // it is outside; (10, 10) is enclosed once and is filled.
    frame.graphics().drawRect(25, 25, 50, 50);
    frame.graphics().endFill();
    EXPECT_TRUE(frame.hitTestPoint(10, 10, true));
    EXPECT_FALSE(frame.hitTestPoint(50, 50, true)) << "inside the hole";
    auto pic = draw(frame, 100, 100);
    EXPECT_EQ(alphaOf(pic->getPixel32(50, 50)), 0);
    EXPECT_EQ(pic->getPixel32(10, 10), 0xFFFF0000u);
}

TEST(Graphics, StrokesCountForBoundsAndHits) {
    Shape line;
    line.graphics().lineStyle(10, 0x0000FF);
    line.graphics().moveTo(20, 50);
    // A width of 10 reaches 5 to either side, so the stroke covers y 45 to 55: 53 hits and 60
    // misses.
    line.graphics().lineTo(80, 50);
    const auto b = line.graphics().bounds();
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->y, 45, 0.5);
    EXPECT_NEAR(b->height, 10, 0.5);
    EXPECT_NEAR(b->x, 15, 0.5) << "round caps reach past the ends";
    EXPECT_TRUE(line.hitTestPoint(50, 53, true));
    EXPECT_FALSE(line.hitTestPoint(50, 60, true));
    EXPECT_EQ(draw(line, 100, 100)->getPixel32(50, 50), 0xFF0000FFu);
}

TEST(Graphics, CurvesAndRoundedCornersAreShapes) {
    Shape s;
    s.graphics().beginFill(0);
    s.graphics().drawRoundRect(0, 0, 100, 100, 60);
    EXPECT_FALSE(s.hitTestPoint(3, 3, true)) << "the rounded corner is cut";
    EXPECT_TRUE(s.hitTestPoint(50, 3, true));
    Shape arch;
    arch.graphics().beginFill(0);
    arch.graphics().moveTo(0, 100);
    // Half way along the curve y is 0.25 * 100 + 0.5 * -100 + 0.25 * 100 = 0, so the bounds start
    // at 0 and not at the control point's -100.
    arch.graphics().curveTo(50, -100, 100, 100);
    arch.graphics().endFill();
    EXPECT_TRUE(arch.hitTestPoint(50, 50, true));
    EXPECT_FALSE(arch.hitTestPoint(50, -40, true)) << "the control point is not on the curve";
    EXPECT_NEAR(arch.graphics().bounds()->y, 0, 1);
}

TEST(Graphics, RadialGradientRunsFromTheCentre) {
    Shape s;
    s.graphics().beginGradientFill(Gradient::radial({{0xFF0000, 1, 0}, {0x0000FF, 1, 1}}, {50, 50}, 50));
    s.graphics().drawRect(0, 0, 100, 100);
    auto pic = draw(s, 100, 100);
    EXPECT_GT(redOf(pic->getPixel32(50, 50)), 240);
    // The pixel (2, 2) is about 68 from the centre, past the radius of 50, where the last colour
    // carries on.
    EXPECT_GT(blueOf(pic->getPixel32(2, 2)), 240);
}

TEST(Graphics, ClearRemovesEverything) {
    Shape s;
    s.graphics().beginFill(0);
    s.graphics().drawCircle(10, 10, 10);
    s.graphics().clear();
    EXPECT_TRUE(s.graphics().empty());
    EXPECT_FALSE(s.graphics().bounds());
    EXPECT_FALSE(s.hitTestPoint(10, 10, true));
}

}  // namespace
}  // namespace rt
