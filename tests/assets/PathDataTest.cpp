// SVG path data for shape leaves: every command form lands where SVG puts it.

#include <gtest/gtest.h>

#include "runtime/Graphics.h"
#include "runtime/library/PathData.h"

namespace {

using rt::library::parsePathData;
using rt::library::PathSegment;

// The end point is in absolute coordinates, even where the data uses relative commands: "m10,10
// h20 v20 h-20 z" ends at 10, 30.
struct PathCase {
    const char* data;
    double endX, endY;  // where the last drawing segment ends
    rt::Rectangle bounds;  // of the filled outline
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.data; }

class PathCommands : public ::testing::TestWithParam<PathCase> {};

// The data is checked twice: the parsed segments for the exact end point, then the outline drawn
// from them for its extent. A wrong control point can leave the end right but still shows in the
// bounds.
TEST_P(PathCommands, EndAndBoundsMatchTheSvgMeaning) {
    auto parsed = parsePathData(GetParam().data);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    // Close segments are skipped, so the first case ends at 30, 30 and not at the 10, 10 that Z
    // returns to.
    const PathSegment* last = nullptr;
    for (const auto& s : parsed.segments)
        if (s.op != PathSegment::Op::Close) last = &s;
    ASSERT_TRUE(last);
    // Control points come before the end point in v: a cubic has two pairs first, so its end is at
    // 4 and 5, a quadratic has one, so 2 and 3, and other segments start with their end at 0.
    int end = last->op == PathSegment::Op::Cubic ? 4 : last->op == PathSegment::Op::Quad ? 2 : 0;
    EXPECT_NEAR(last->v[end], GetParam().endX, 1e-9);
    EXPECT_NEAR(last->v[end + 1], GetParam().endY, 1e-9);
    rt::Graphics g;
    g.beginFill(0x000000);
    rt::library::drawPath(g, parsed.segments);
    g.endFill();
    auto b = g.bounds();
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->x, GetParam().bounds.x, 0.5);
    EXPECT_NEAR(b->y, GetParam().bounds.y, 0.5);
    EXPECT_NEAR(b->width, GetParam().bounds.width, 0.5);
    EXPECT_NEAR(b->height, GetParam().bounds.height, 0.5);
}

// The bounds follow the curve, not its control points. The cubic with controls at -10 only reaches
// -7.5, and S mirrors the control to +10, giving +7.5 and a height of 15. Q with a control at -20
// reaches -10, and T mirrors it to +10. Radii of 5 cannot span 40, so they grow to 20. In "0 015
// 5" the digits after the rotation are flags 0 and 1, then x 5 and y 5.
INSTANTIATE_TEST_SUITE_P(
    Forms, PathCommands,
    ::testing::Values(
        PathCase{"M10 10 L30 10 L30 30 Z", 30, 30, {10, 10, 20, 20}},
        PathCase{"m10,10 h20 v20 h-20 z", 10, 30, {10, 10, 20, 20}},
        PathCase{"M0 0 20 0 20 10", 20, 10, {0, 0, 20, 10}},  // pairs after M are lines
        PathCase{"M0 0 C0 -10 20 -10 20 0 S40 10 40 0", 40, 0, {0, -7.5, 40, 15}},
        PathCase{"M0 0 Q10 -20 20 0 T40 0", 40, 0, {0, -10, 40, 20}},
        PathCase{"M0 0 A10 10 0 0 1 20 0 Z", 20, 0, {0, -10, 20, 10}},   // the upper half circle
        PathCase{"M0 0 a10 10 0 0 0 20 0 z", 20, 0, {0, 0, 20, 10}},     // the lower half
        PathCase{"M0 0 A5 5 0 0 1 40 0 Z", 40, 0, {0, -20, 40, 20}},       // radii grow to reach
        PathCase{"M0 0 A10 10 0 1 1 0 0.01 Z", 0, 0.01, {0, -10, 20, 20}},  // nearly a full circle
        PathCase{"M0 0A5 5 0 015 5", 5, 5, {0, 0, 5, 5}}),                   // packed arc flags
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The inputs are a path without a leading M, an L with one number missing, an unknown letter,
// empty data and an arc flag that is neither 0 nor 1.
TEST(PathErrors, MalformedDataSaysWhatAndWhere) {
    for (const char* bad : {"L10 10", "M0 0 L10", "M0 0 X5 5", "", "M0 0 A5 5 0 2 0 5 5"}) {
        auto parsed = parsePathData(bad);
        EXPECT_FALSE(parsed.error.empty()) << bad;
        // Segments read before the fault are dropped as well, so a caller cannot draw half an
        // outline.
        EXPECT_TRUE(parsed.segments.empty()) << bad;
    }
    EXPECT_NE(parsePathData("M0 0 L10").error.find("L needs x y at character"), std::string::npos);
}

}  // namespace
