#pragma once
// Image surfaces for large pictures kept a while: their pixels are mapped on their own, apart
// from the heap, so that they go back to the system as soon as the surface goes (freed into the
// heap, they would stay with the process between its other allocations). Small ones come from the
// heap, where they fit between other allocations.

#include <cairo.h>

namespace rt {

// A fresh, transparent ARGB32 surface of `width` x `height`.
cairo_surface_t* createMappedSurface(int width, int height);

}  // namespace rt
