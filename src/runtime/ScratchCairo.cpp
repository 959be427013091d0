/*
 * Gives each ScratchCairo its own context, drawn from one shared surface that is created on first
 * use.
 */
#include "runtime/ScratchCairo.h"

namespace rt {

namespace {
cairo_surface_t* sharedSurface() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    return surface;
}
}  // namespace

ScratchCairo::ScratchCairo() : cr_(cairo_create(sharedSurface())) {}
ScratchCairo::~ScratchCairo() { cairo_destroy(cr_); }

}  // namespace rt
