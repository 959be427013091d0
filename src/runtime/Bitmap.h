#pragma once
// A leaf that shows a BitmapData at its pixel size (one pixel = one point before scaling).
// Not interactive: presses on its rectangle go to its parent.

#include <memory>

#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"

namespace rt {

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);
    // Call after changing the pixels of bitmapData() so the picture is redrawn.
    void bitmapDataChanged() { invalidateContent(); }

protected:
    void drawContent(cairo_t* cr) const override;
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_;
};

}  // namespace rt
