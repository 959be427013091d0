#pragma once
// A Cairo context on a one-pixel surface for path geometry (extents, point tests): nothing is
// ever painted on it.

#include <cairo.h>

namespace rt {

class ScratchCairo {
public:
    ScratchCairo();
    ~ScratchCairo();
    ScratchCairo(const ScratchCairo&) = delete;
    ScratchCairo& operator=(const ScratchCairo&) = delete;
    cairo_t* get() const { return cr_; }

private:
    cairo_t* cr_;
};

}  // namespace rt
