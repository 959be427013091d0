#pragma once

#include "system/ads/HouseAdView.h"

namespace rt {
class DisplayObject;
}

// The app wall's web view: made with the wall, hidden (page kept) when the wall closes, released
// only when a video starts.
class AdAppJisha final : public HouseAdView {
public:
    AdAppJisha(Main& root, HouseAdPanel& panel, std::string adUrl);

    // Places the view over the wall's page area.
    void _set(const rt::DisplayObject& area, double rootY);
    void _stop();
    void _deleteWebView() { releaseWebView(); }
};
