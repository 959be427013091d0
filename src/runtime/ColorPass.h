#pragma once
// Applies a colour transform to the pixels of a premultiplied ARGB32 image surface.

#include <cairo.h>

#include "runtime/ColorTransform.h"

namespace rt {

// Every pixel.
void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct);
// The pixels of the rectangle (cut to the image).
void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct, const cairo_rectangle_int_t& area);

}  // namespace rt
