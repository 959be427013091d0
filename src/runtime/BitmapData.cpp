/*
 * Keeps a picture in a Cairo image surface and lets callers draw on it, read or set single pixels,
 * and load or save PNG. Cairo stores colours premultiplied by alpha, so single pixels are
 * converted on the way in and out. Each change flushes the surface first and ends in
 * markChanged(), which raises the version and has the Bitmaps showing the picture repaint.
 */
#include "runtime/BitmapData.h"

#include <algorithm>
#include <cstring>

#include "runtime/Bitmap.h"
#include "runtime/DisplayObject.h"
#include "runtime/Renderer.h"

namespace rt {

namespace {

// Adding 127 rounds to the nearest value: 0x80FF0000 has alpha 128, so red becomes (255 * 128 +
// 127) / 255 = 128 and the stored word is 0x80800000. An opaque picture takes alpha 255 whatever
// argb says.
std::uint32_t premultiply(std::uint32_t argb, bool transparent) {
    const std::uint32_t a = transparent ? (argb >> 24) & 0xFF : 0xFF;
    auto ch = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) |
           ch(argb & 0xFF);
}

// Low alphas lose colour: red 200 at alpha 1 is stored as 1 and reads back as 255. Alpha 0 returns
// early because it would divide by zero, and its colour is lost.
std::uint32_t unpremultiply(std::uint32_t p) {
    const std::uint32_t a = (p >> 24) & 0xFF;
    if (a == 0) return 0;
    auto ch = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Only points at the bytes, so the vector must outlive the decoding; `at` is the next unread byte.
struct ByteReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<ByteReader*>(closure);
    // Cairo needs the full length it asked for, so PNG data that is cut short fails here and ends
    // as nullptr in adopt().
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Takes over the caller's reference. Cairo returns an error surface rather than null on failure,
// and that too must be destroyed. On success BitmapData adds its own reference, so the one from
// creation is given up.
std::shared_ptr<BitmapData> adopt(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    auto data = std::make_shared<BitmapData>(s);
    cairo_surface_destroy(s);
    return data;
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : surface_(cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                          std::max(1, width), std::max(1, height))),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      transparent_(transparent) {
    // Runs last because rect() and fillRect() read the size, transparent_ and surface_. It also
    // raises the version, so a new filled picture starts at 2.
    fillRect(rect(), fillColor);
}

BitmapData::BitmapData(cairo_surface_t* surface)
    : surface_(cairo_surface_reference(surface)),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      transparent_(cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {}

BitmapData::~BitmapData() { cairo_surface_destroy(surface_); }

std::shared_ptr<BitmapData> BitmapData::fromPngFile(const std::filesystem::path& file) {
    return adopt(cairo_image_surface_create_from_png(file.c_str()));
}

std::shared_ptr<BitmapData> BitmapData::fromPngBytes(const std::vector<std::uint8_t>& bytes) {
    ByteReader reader{&bytes};
    return adopt(cairo_image_surface_create_from_png_stream(readBytes, &reader));
}

void BitmapData::markChanged() {
    // Tells Cairo that the pixels may have been written behind its back, so it drops anything it
    // had cached from them.
    cairo_surface_mark_dirty(surface_);
    ++version_;
    // Walks viewers_ itself, so nothing called from here may attach a Bitmap to this picture or
    // detach one.
    for (Bitmap* b : viewers_) b->showChangedData();
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix,
                      const std::optional<Rectangle>& clip) {
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(surface_);
    if (clip) {
        // Set while the context still has its identity transform, so the clip is in this picture's
        // pixels and `matrix` does not move it.
        cairo_rectangle(cr, clip->x, clip->y, clip->width, clip->height);
        cairo_clip(cr);
    }
    Renderer renderer;
    renderer.setCaching(false);
    renderer.render(source, cr, matrix);
    cairo_destroy(cr);
    markChanged();
}

void BitmapData::draw(const BitmapData& source, const Matrix& m, bool smoothing) {
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(surface_);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    // Comes before the source and rectangle so that both are in source pixels: with a = 2 and tx =
    // 10, source x 5 lands on 20.
    cairo_transform(cr, &cm);
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, source.width(), source.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    markChanged();
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(surface_);
    const double a = transparent_ ? ((argb >> 24) & 0xFF) / 255.0 : 1.0;
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, a);
    // The default operator would blend, and a fully transparent colour would then change nothing;
    // this one overwrites, alpha included.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    markChanged();
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    // Rows are a stride apart, which may be more than 4 * width bytes.
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    // The top byte of an RGB24 pixel is unused and may hold anything; setting it to 255 makes
    // unpremultiply() return the colour unchanged.
    if (!transparent_) p |= 0xFF000000u;
    return unpremultiply(p);
}

std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cairo_surface_flush(surface_);
    unsigned char* row = cairo_image_surface_get_data(surface_) +
                         static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    const std::uint32_t p = premultiply(argb, transparent_);
    std::memcpy(row + 4 * x, &p, 4);
    // Every call repaints all viewers, so large areas are cheaper through fillRect() or
    // copyPixels().
    markChanged();
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sr, Point dest) {
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Places the source so that its pixel (sr.x, sr.y) falls on dest: with sr.x 32 and dest.x 100
    // its left edge is at 68. Where the rectangle reaches past the source, Cairo reads transparent
    // pixels, and these replace what was there.
    cairo_set_source_surface(cr, source.surface(), dest.x - sr.x, dest.y - sr.y);
    cairo_rectangle(cr, dest.x, dest.y, sr.width, sr.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    markChanged();
}

std::vector<std::uint8_t> BitmapData::encodePng() const {
    std::vector<std::uint8_t> out;
    cairo_surface_flush(surface_);
    // Bytes may already have been appended when writing fails, so the output is emptied: an empty
    // result means failure.
    if (cairo_surface_write_to_png_stream(surface_, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

bool BitmapData::writePng(const std::filesystem::path& file) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace rt
