#pragma once
// A leaf that shows a BitmapData at its pixel size (one pixel = one point before scaling).
// Not interactive: presses on its rectangle go to its parent. The data is live: any change to its
// pixels shows in every Bitmap that shows it.

#include <memory>

#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"

namespace rt {

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);

protected:
    void drawContent(cairo_t* cr) const override;
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;
    // Resampling costs in proportion to the pixels: a large picture is worth caching at the
    // scale it is drawn.
    int contentCost() const override;

private:
    friend class BitmapData;

    void showChangedData() { invalidateContent(); }
    void watch();
    void unwatch();

    std::shared_ptr<BitmapData> data_;
    bool smoothing_;
};

}  // namespace rt
