#pragma once
// Small builders shared by the runtime tests.

#include <algorithm>
#include <cstdlib>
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

// How far a window drawn frame after frame is from a fresh drawing of `stage` without caches:
// the largest difference of any channel of any pixel.
inline int differenceFromFreshDrawing(const Stage& stage, cairo_surface_t* window) {
    const int w = cairo_image_surface_get_width(window), h = cairo_image_surface_get_height(window);
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    Renderer full;
    full.setCaching(false);
    full.renderStage(stage, fresh);
    cairo_surface_flush(window);
    cairo_surface_flush(fresh);
    const unsigned char* a = cairo_image_surface_get_data(window);
    const unsigned char* b = cairo_image_surface_get_data(fresh);
    int worst = 0;
    for (int i = 0; i < cairo_image_surface_get_stride(window) * h; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    cairo_surface_destroy(fresh);
    return worst;
}

inline int channel(std::uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }
inline int alphaOf(std::uint32_t argb) { return channel(argb, 24); }
inline int redOf(std::uint32_t argb) { return channel(argb, 16); }
inline int greenOf(std::uint32_t argb) { return channel(argb, 8); }
inline int blueOf(std::uint32_t argb) { return channel(argb, 0); }

}  // namespace rt::testing
