#pragma once
// Small builders shared by the runtime tests.

#include <memory>

#include "runtime/Runtime.h"

namespace rt::testing {

// A shape with a filled rectangle at (x, y, w, h) in its own space.
inline std::shared_ptr<Shape> filledRect(double x, double y, double w, double h,
                                         std::uint32_t rgb = 0xFF0000, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// A sprite drawing a filled rectangle itself.
inline std::shared_ptr<Sprite> rectSprite(double x, double y, double w, double h,
                                          std::uint32_t rgb = 0x00FF00) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

inline int channel(std::uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }
inline int alphaOf(std::uint32_t argb) { return channel(argb, 24); }
inline int redOf(std::uint32_t argb) { return channel(argb, 16); }
inline int greenOf(std::uint32_t argb) { return channel(argb, 8); }
inline int blueOf(std::uint32_t argb) { return channel(argb, 0); }

}  // namespace rt::testing
