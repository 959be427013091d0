#pragma once
// A container with a Graphics drawing of its own (drawn beneath its children) and a hit area.

#include <memory>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Graphics.h"

namespace rt {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // When set, presses are tested against the hit area's drawn shape instead of this sprite's
    // own drawing and its non-interactive children; the hit area does not have to be visible (a
    // hidden hit area still takes presses for this sprite) and is never a target itself.
    // Interactive children still take their own presses first. nullptr clears.
    const std::shared_ptr<DisplayObject>& hitArea() const { return hitArea_; }
    void setHitArea(std::shared_ptr<DisplayObject> area);

protected:
    void drawContent(cairo_t* cr) const override;
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;
    int contentCost() const override;

private:
    std::optional<SolidRectangle> solidRectangle() const override;

    Graphics graphics_;
    std::shared_ptr<DisplayObject> hitArea_;
};

}  // namespace rt
