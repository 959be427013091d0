#pragma once

#include "runtime/DisplayObject.h"

// The scroll meters of the select screen's views grow with the display: a touch area and the
// track beside it.
struct MeterParts {
    static void grow(rt::DisplayObject& area, rt::DisplayObject& base, double taller, double baseRaise,
                     double areaLower) {
        area.setHeight(area.height() + taller);
        base.setHeight(base.height() + taller);
        base.setY(base.y() - baseRaise);
        area.setY(area.y() + areaLower);
    }
};
