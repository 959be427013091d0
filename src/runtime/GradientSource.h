#pragma once
// Sets a gradient as the source of a context for filling its current path.
//
// A radial gradient costs several times a linear one a pixel, and its colours change too slowly
// for a coarser grid to show: over a large fill it is worked out on a grid four pixels a cell and
// smoothed back (not when its stops lie so close that a ring would blur).

#include <cairo.h>

#include "runtime/Graphics.h"

namespace rt {

void setGradientSource(cairo_t* cr, const Gradient& gradient);

}  // namespace rt
