#pragma once
// Applies a colour transform to every pixel of a premultiplied ARGB32 image surface.

#include <cairo.h>

#include "runtime/ColorTransform.h"

namespace rt {

void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct);

}  // namespace rt
