/*
 * Recolours premultiplied pixels in place through four 256-entry tables, one per channel, built
 * once per call so that the pixel loop needs no floating-point work. A translucent pixel has its
 * channels divided by its alpha, looked up, then multiplied by the new alpha; opaque and fully
 * transparent pixels take shorter paths when the transform allows it. Cairo is told before and
 * after the direct access to its memory.
 */
#include "runtime/ColorPass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rt {

namespace {

// Channel value 0..255 -> transformed 0..255, precomputed for the 256 inputs.
struct ChannelTable {
    std::uint8_t out[256];
    ChannelTable(double multiplier, double offset) {
        // Clamped before the 0.5 is added, so the cast sees 255.5 at most: 200 * 1.5 is cut from
        // 300 to 255.
        for (int v = 0; v < 256; ++v)
            out[v] = static_cast<std::uint8_t>(std::clamp(v * multiplier + offset, 0.0, 255.0) + 0.5);
    }
};

// Division by an alpha 1..255 of numbers below 2^16 as a multiplication and a shift, exact.
struct AlphaDivision {
    std::uint64_t by[256] = {};
    AlphaDivision() {
        // Reciprocals are rounded up: for a = 3 it is 5592406, and 6 / 3 gives 33554436 >> 24 = 2,
        // where 5592405 would give 1.
        for (std::uint64_t a = 1; a < 256; ++a) by[a] = ((std::uint64_t{1} << 24) + a - 1) / a;
    }
    std::uint32_t operator()(std::uint32_t n, std::uint32_t a) const { return std::uint32_t((n * by[a]) >> 24); }
};
const AlphaDivision kDivide;

}  // namespace

void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct) {
    applyColorTransform(image, ct, {0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)});
}

void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct, const cairo_rectangle_int_t& area) {
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    if (data == nullptr) return;
    const int left = std::max(0, area.x), top = std::max(0, area.y);
    const int right = std::min(cairo_image_surface_get_width(image), area.x + area.width);
    const int bottom = std::min(cairo_image_surface_get_height(image), area.y + area.height);
    const int stride = cairo_image_surface_get_stride(image);
    const ChannelTable r(ct.redMultiplier, ct.redOffset), g(ct.greenMultiplier, ct.greenOffset),
        b(ct.blueMultiplier, ct.blueOffset), a(ct.alphaMultiplier, ct.alphaOffset);
    // A positive alpha offset can make empty pixels visible, so they may be skipped only without
    // one.
    const bool transparentStaysTransparent = ct.alphaOffset <= 0;
    const bool opaqueStaysOpaque = a.out[255] == 255;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t pa = p >> 24;
            if (pa == 0 && transparentStaysTransparent) continue;
            // Most pixels of a picture are opaque: their channels are their colour as it is.
            if (pa == 255 && opaqueStaysOpaque) {
                row[x] = 0xFF000000u | (std::uint32_t(r.out[(p >> 16) & 0xFF]) << 16) |
                         (std::uint32_t(g.out[(p >> 8) & 0xFF]) << 8) | b.out[p & 0xFF];
                continue;
            }
            auto unpremul = [pa](std::uint32_t v) {
                // The dividend is at most 255 * 255 + 127 = 65152, within the range kDivide needs.
                // Channel 64 at alpha 128 gives 16384 / 128 = 128.
                return pa == 0 ? 0u : std::min<std::uint32_t>(255, kDivide(v * 255 + pa / 2, pa));
            };
            const std::uint32_t na = a.out[pa];
            // Rounds to nearest: 128 at new alpha 64 gives 8319 / 255 = 32.
            auto premul = [na](std::uint32_t v) { return (v * na + 127) / 255; };
            const std::uint32_t nr = premul(r.out[unpremul((p >> 16) & 0xFF)]);
            const std::uint32_t ng = premul(g.out[unpremul((p >> 8) & 0xFF)]);
            const std::uint32_t nb = premul(b.out[unpremul(p & 0xFF)]);
            row[x] = (na << 24) | (nr << 16) | (ng << 8) | nb;
        }
    }
    cairo_surface_mark_dirty(image);
}

}  // namespace rt
