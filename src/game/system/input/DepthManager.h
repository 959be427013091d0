#pragma once

#include <limits>
#include <memory>

#include "runtime/Event.h"

namespace rt {
class DisplayObject;
}

class MyClickManager;
class MyScroll;

// The scroll position meter of a MyScroll: a marker on a track that shows where the list is
// (top: its start), fades out while the list rests, and scrolls the list when dragged.
class DepthManager {
public:
    DepthManager(MyScroll* monitor, std::shared_ptr<rt::DisplayObject> depthBar,
                 std::shared_ptr<rt::DisplayObject> _depthEventArea,
                 std::shared_ptr<rt::DisplayObject> depthBase, MyClickManager* clickManager);
    ~DepthManager();
    DepthManager(const DepthManager&) = delete;
    DepthManager& operator=(const DepthManager&) = delete;

    // Shows a position fraction: 1 puts the marker at the top of its track, 0 at the bottom.
    void synchroDepth(double percents);
    // Fades marker and track in while the list moves faster than half a point per frame.
    void alphaChanger(double move);
    // Each click moves the list 5 % of its range (up: towards its start).
    void addUpDownBtn(std::shared_ptr<rt::DisplayObject> ue_btn,
                      std::shared_ptr<rt::DisplayObject> shita_btn);
    void _remove();

    static constexpr double ALPHA_PLUS = 0.2;
    static constexpr double ALPHA_MINUS = 0.05;
    static constexpr double BUTTON_STEP = 0.05;

    std::shared_ptr<rt::DisplayObject> myBar;
    std::shared_ptr<rt::DisplayObject> myBarBase;
    std::shared_ptr<rt::DisplayObject> depthEventArea;
    MyScroll* myMonitor;
    double MIN_Y = 0;
    double MAX_Y = 0;
    double DISTANCE = 0;
    std::shared_ptr<rt::DisplayObject> myUEbtn;
    std::shared_ptr<rt::DisplayObject> mySHITAbtn;
    double memento = std::numeric_limits<double>::quiet_NaN();
    double currentAlpha = 1;

private:
    void _depthMove(rt::Event& e);
    void stepBy(double delta);
    double withinLimits(double y) const;
    void showAlpha();

    MyClickManager* clickManager_;
};
