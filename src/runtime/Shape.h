#pragma once
// A leaf that shows a Graphics drawing. Not interactive: presses on it go to its parent.

#include "runtime/DisplayObject.h"
#include "runtime/Graphics.h"

namespace rt {

class Shape : public DisplayObject {
public:
    Shape();
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

protected:
    void drawContent(cairo_t* cr) const override;
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;
    int contentCost() const override;

private:
    std::optional<SolidRectangle> solidRectangle() const override { return graphics_.solidRectangle(); }

    Graphics graphics_;
};

}  // namespace rt
