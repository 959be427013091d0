#pragma once

#include "system/ads/HouseAdView.h"

// The full-screen house ad's web view: released at every stop, made again at the next start.
class AdZengamen final : public HouseAdView {
public:
    using HouseAdView::HouseAdView;

    void _set(int x, int y, int width, int height) { place(x, y, width, height); }
    void _stop();
};
