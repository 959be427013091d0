#pragma once

#include <memory>

namespace rt {
class DisplayObject;
class MovieClip;
}  // namespace rt
class MyScroll;

// The part of a select view that scrolls: its container, dragged inside the view's window
// `setMask`, with the depth meter beside it (the marker `_marker` on the track `depthBase`, the
// touch area `depthArea`) and an invisible filler that fixes the range it scrolls over.
class ViewScroll {
public:
    // How the scroller treats the container's children near the window's edges and its top end.
    struct Style {
        bool fade = false;        // fade them over fadeHeight points, instead of hiding those outside
        double fadeHeight = 0;
        double topChange = 0;     // moves the top end of the range (rimitMIN_YChange)
    };

    ViewScroll(rt::MovieClip& view, std::shared_ptr<rt::MovieClip> container, Style style);
    ~ViewScroll();
    ViewScroll(const ViewScroll&) = delete;
    ViewScroll& operator=(const ViewScroll&) = delete;

    // The filler, at the bottom of the container's stacking order, over the given area of the
    // container's own coordinates.
    void addFiller(double x, double y, double width, double height);
    // Makes the meter `taller`, raises its track by `baseRaise` and lowers its touch area by
    // `areaLower` (the fit to a tall display; the room left by a missing footer banner).
    void growMeter(double taller, double baseRaise, double areaLower);
    // Drops the scroller, puts the container back where it started, clips it to the window and
    // starts a scroller afresh, the meter attached.
    void rebuild();

    // nullptr until the first rebuild.
    MyScroll* scroller() const { return scroll_.get(); }
    const std::shared_ptr<rt::DisplayObject>& window() const { return window_; }

private:
    std::shared_ptr<rt::MovieClip> container_;
    std::shared_ptr<rt::DisplayObject> window_, marker_, depthArea_, depthBase_;
    Style style_;
    double startY_ = 0;
    std::unique_ptr<MyScroll> scroll_;
};
