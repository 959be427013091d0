#pragma once

#include "runtime/DisplayObject.h"

// The select screen's views are shown at the origin and hidden by parking them far off screen.
struct ViewPlace {
    static constexpr double PARK = -3000;

    static void gamenSet(rt::DisplayObject& view) {
        view.setX(0);
        view.setY(0);
        view.setVisible(true);
    }
    static void gamenOut(rt::DisplayObject& view) {
        view.setX(PARK);
        view.setY(-PARK);
        view.setVisible(false);
    }
};
