#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Graphics.h"

namespace rt::library {

// One step of an outline in absolute coordinates; arcs come out as cubic curves.
struct PathSegment {
    enum class Op { Move, Line, Quad, Cubic, Close };
    Op op = Op::Move;
    double v[6] = {0, 0, 0, 0, 0, 0};
};

struct ParsedPath {
    std::vector<PathSegment> segments;
    std::string error;  // empty when the data was sound
};

// SVG path data (M L H V C S Q T A Z, absolute and relative).
ParsedPath parsePathData(std::string_view data);
void drawPath(Graphics& g, const std::vector<PathSegment>& segments);

}  // namespace rt::library
