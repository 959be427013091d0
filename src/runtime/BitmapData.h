#pragma once
// A picture in memory: a Cairo image surface, ARGB32 when transparent, RGB24 (alpha always 255)
// when opaque. Pixel values at the API are unpremultiplied 0xAARRGGBB.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/ColorTransform.h"
#include "runtime/Geometry.h"

namespace rt {

class Bitmap;
class DisplayObject;

class BitmapData {
public:
    // Filled with `fillColor` (0xAARRGGBB; an opaque picture ignores its alpha).
    // Sizes below 1 are raised to 1.
    BitmapData(int width, int height, bool transparent = true,
               std::uint32_t fillColor = 0xFFFFFFFF);
    // Takes a reference to an existing image surface.
    explicit BitmapData(cairo_surface_t* surface);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // A PNG file or PNG bytes decoded; nullptr when they cannot be read.
    static std::shared_ptr<BitmapData> fromPngFile(const std::filesystem::path& file);
    static std::shared_ptr<BitmapData> fromPngBytes(const std::vector<std::uint8_t>& bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    // Draws `source` (its descendants with their transforms, alpha, colours and masks; the
    // source's own transform, colour transform, visibility and mask ignored, as the classic
    // draw) through `matrix` onto this picture, optionally cut to `clip` (pixel rectangle).
    void draw(const DisplayObject& source, const Matrix& matrix = {},
              const std::optional<Rectangle>& clip = std::nullopt);
    // Draws another picture through `matrix` (smoothed when asked).
    void draw(const BitmapData& source, const Matrix& matrix = {}, bool smoothing = false);
    // Replaces the pixels of the (pixel) rectangle with the colour (no blending).
    void fillRect(const Rectangle& rect, std::uint32_t argb);
    std::uint32_t getPixel32(int x, int y) const;  // 0 outside the picture
    std::uint32_t getPixel(int x, int y) const;    // 0xRRGGBB
    void setPixel32(int x, int y, std::uint32_t argb);
    // Copies a pixel rectangle of `source` to `dest` (top-left) in this picture.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest);

    std::vector<std::uint8_t> encodePng() const;
    // False when the file cannot be written.
    bool writePng(const std::filesystem::path& file) const;

    cairo_surface_t* surface() const { return surface_; }
    // Bumped at each change, so pictures drawn from this one know when to redraw.
    std::uint64_t version() const { return version_; }
    // Call after drawing onto surface() directly. Every Bitmap showing this picture repaints.
    void markChanged();

private:
    friend class Bitmap;

    cairo_surface_t* surface_;
    int width_, height_;
    bool transparent_;
    std::uint64_t version_ = 1;
    // The bitmaps showing this picture (each takes itself off when it lets go of it).
    std::vector<Bitmap*> viewers_;
};

}  // namespace rt
