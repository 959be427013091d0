/*
 * Checks that recorded vector drawings give consistent answers through bounds, hit tests, rendered
 * pixels and the solid-rectangle query. Each drawing test records commands into a Shape's
 * Graphics, then asks for its extent, tests points against it or renders it into a bitmap to read
 * single pixels. The parameterised suite at the end runs small drawing functions on a bare
 * Graphics and compares what solidRectangle() reports with the expectation stored beside each.
 */
#include <gtest/gtest.h>

#include "Helpers.h"

namespace rt {
namespace {

using testing::alphaOf;
using testing::blueOf;
using testing::redOf;

// The bitmap starts fully transparent, so a pixel the object leaves untouched reads back with
// alpha 0.
std::shared_ptr<BitmapData> draw(const DisplayObject& o, int w, int h) {
    auto out = std::make_shared<BitmapData>(w, h, true, 0);
    out->draw(o);
    return out;
}

TEST(Graphics, EvenOddLeavesAHoleThatTakesNoHit) {
    Shape frame;
    frame.graphics().beginFill(0xFF0000);
    frame.graphics().drawRect(0, 0, 100, 100);
    // Both rectangles belong to one fill, so (50, 50) lies inside two outlines, an even count, and
    // stays empty, while (10, 10) lies inside one and is filled.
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
    // A stroke 10 wide is centred on its path: at y = 50 it covers 45 to 55, so y = 53 hits and y
    // = 60 misses. The caps add half the width, 5, before x = 20.
    line.graphics().lineStyle(10, 0x0000FF);
    line.graphics().moveTo(20, 50);
    line.graphics().lineTo(80, 50);
    const auto b = line.graphics().bounds();
    // An assertion that ends the test, because the lines below dereference the optional.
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
    // Midway along the top edge, away from both corners, the same depth of 3 is inside.
    EXPECT_TRUE(s.hitTestPoint(50, 3, true));
    Shape arch;
    arch.graphics().beginFill(0);
    arch.graphics().moveTo(0, 100);
    // At its middle the curve reaches y = 0.25 * 100 + 0.5 * -100 + 0.25 * 100 = 0, so the bounds
    // must start at 0 and not at the control point's -100.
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
    // (2, 2) is about 68 from the centre, beyond the radius of 50, so the last stop's blue has to
    // carry on outside the circle.
    EXPECT_GT(blueOf(pic->getPixel32(2, 2)), 240);
}

TEST(Graphics, ClearRemovesEverything) {
    Shape s;
    s.graphics().beginFill(0);
    s.graphics().drawCircle(10, 10, 10);
    // The fill is still open here; clearing must drop it along with the circle.
    s.graphics().clear();
    EXPECT_TRUE(s.graphics().empty());
    EXPECT_FALSE(s.graphics().bounds());
    EXPECT_FALSE(s.hitTestPoint(10, 10, true));
}

struct SolidCase {
    const char* name;
    // A plain function pointer, so the lambdas given below cannot capture anything.
    void (*drawing)(Graphics&);
    bool solid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in SolidCase's namespace;
// failures then show the case's name instead of raw bytes.
void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.name; }

class SolidRectangleTest : public ::testing::TestWithParam<SolidCase> {};

// Only a drawing that is exactly one opaque filled rectangle may be clipped to or filled faded in
// place of the drawing itself.
TEST_P(SolidRectangleTest, IsOnlyOneOpaqueFilledRectangle) {
    Graphics g;
    GetParam().drawing(g);
    const auto solid = g.solidRectangle();
    ASSERT_EQ(solid.has_value(), GetParam().solid);
    // The negative cases end here, since there is no rectangle to compare.
    if (!solid) return;
    // Every case marked solid must therefore draw this same rectangle in this same colour. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(solid->area, (Rectangle{10, 20, 30, 40}));
    EXPECT_EQ(solid->rgb, 0x123456u);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, SolidRectangleTest,
    ::testing::Values(SolidCase{"rectangle",
                                [](Graphics& g) {
                                    g.beginFill(0x123456);
                                    g.drawRect(10, 20, 30, 40);
                                    g.endFill();
                                },
                                true},
                      SolidCase{"negativeSize",
                                [](Graphics& g) {
                                    g.beginFill(0x123456);
                                    // From (40, 60) back by 30 and 40 gives the corner (10, 20),
                                    // so the result must come out normalised to a positive size.
                                    g.drawRect(40, 60, -30, -40);
                                },
                                true},
                      // As the library draws a shape: no outline said before the fill and after it.
                      SolidCase{"withoutOutline",
                                [](Graphics& g) {
                                    g.lineStyle();
                                    g.beginFill(0x123456);
                                    g.drawRect(10, 20, 30, 40);
                                    g.endFill();
                                    g.lineStyle();
                                },
                                true},
                      SolidCase{"nothing", [](Graphics&) {}, false},
                      SolidCase{"translucent",
                                [](Graphics& g) {
                                    g.beginFill(0x123456, 0.5);
                                    g.drawRect(10, 20, 30, 40);
                                },
                                false},
                      SolidCase{"stroked",
                                [](Graphics& g) {
                                    g.lineStyle(1, 0);
                                    g.beginFill(0x123456);
                                    g.drawRect(10, 20, 30, 40);
                                },
                                false},
                      SolidCase{"twoRectangles",
                                [](Graphics& g) {
                                    g.beginFill(0x123456);
                                    g.drawRect(10, 20, 30, 40);
                                    // Starts at x = 50, past the first one's right edge at 40, so
                                    // the joint bounds include a gap.
                                    g.drawRect(50, 20, 30, 40);
                                },
                                false},
                      SolidCase{"roundedCorners",
                                [](Graphics& g) {
                                    g.beginFill(0x123456);
                                    // The bounds match the plain rectangle's, but the corners are
                                    // not covered.
                                    g.drawRoundRect(10, 20, 30, 40, 8);
                                },
                                false},
                      SolidCase{
                          "gradient",
                          [](Graphics& g) {
                              // Both stops are opaque, so it is the lack of a single colour that
                              // rules this out.
                              g.beginGradientFill(Gradient::linear({{0, 1, 0}, {0xFFFFFF, 1, 1}}, {0, 0}, {1, 0}));
                              g.drawRect(10, 20, 30, 40);
                          },
                          false},
                      SolidCase{"unfilled",
                                [](Graphics& g) {
                                    g.beginFill(0x123456);
                                    // Ending the fill first leaves the rectangle with neither fill
                                    // nor stroke.
                                    g.endFill();
                                    g.drawRect(10, 20, 30, 40);
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rt
