/*
 * Shows a shared BitmapData as display content and repaints when its pixels change. To hear of
 * changes, each Bitmap keeps itself in the data's list of viewers for exactly as long as it holds
 * that data.
 */
#include "runtime/Bitmap.h"

#include <vector>

namespace rt {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {
    watch();
}

Bitmap::~Bitmap() { unwatch(); }

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    // Must come before data_ is replaced: the old picture would otherwise keep a raw pointer to
    // this Bitmap and call it after its destruction.
    unwatch();
    data_ = std::move(data);
    watch();
    invalidateContent();
}

void Bitmap::watch() {
    if (data_) data_->viewers_.push_back(this);
}

void Bitmap::unwatch() {
    if (data_) std::erase(data_->viewers_, this);
}

void Bitmap::setSmoothing(bool on) {
    if (smoothing_ == on) return;
    smoothing_ = on;
    invalidateContent();
}

void Bitmap::drawContent(cairo_t* cr) const {
    if (!data_) return;
    cairo_save(cr);
    cairo_set_source_surface(cr, data_->surface(), 0, 0);
    // The filter belongs to the pattern made by the line above, so it has to be set after the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    cairo_fill(cr);
    cairo_restore(cr);
}

std::optional<Rectangle> Bitmap::contentBounds() const {
    if (!data_) return std::nullopt;
    return data_->rect();
}

int Bitmap::contentCost() const {
    constexpr int kPixelsPerUnit = 4096;
    // A 256 by 256 picture costs 1 + 65536 / 4096 = 17; one under 4096 pixels costs 1, the same as
    // no picture.
    return data_ ? 1 + data_->width() * data_->height() / kPixelsPerUnit : 1;
}

bool Bitmap::hitTestContent(Point local) const {
    return data_ && data_->rect().contains(local.x, local.y);
}

}  // namespace rt
