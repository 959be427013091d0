#pragma once

namespace rt {
class DisplayObject;
}

// What the answer popup needs of the root's 540-wide rectangle banner (`ad_rectan_540`).
class IFRectangleAd {
public:
    virtual ~IFRectangleAd() = default;

    // Reloads when the page failed, was never loaded or its reload period has passed.
    virtual void _reload_sec_over() = 0;
    // Starts the banner over the placeholder.
    virtual void _start(rt::DisplayObject& placeholder) = 0;
    virtual void _stop() = 0;
};
