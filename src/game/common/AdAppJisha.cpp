/*
 * Makes the web view at construction, places it over a display area shifted down by rootY with
 * fractions cut off, and merely hides it on stop.
 */
#include "common/AdAppJisha.h"

#include "runtime/DisplayObject.h"

AdAppJisha::AdAppJisha(Main& root, HouseAdPanel& panel, std::string url) : HouseAdView(root, panel, std::move(url)) {
    makeWebView();
}

void AdAppJisha::_set(const rt::DisplayObject& area, double rootY) {
    place(static_cast<int>(area.x()), static_cast<int>(area.y() + rootY), static_cast<int>(area.width()),
          static_cast<int>(area.height()));
}

void AdAppJisha::_stop() {
    StartFlg = 0;
    hide();
}
