#pragma once

#include "runtime/Sprite.h"

// A full-screen rectangle laid under its user: the dimmer of a popup (black, taking every
// press so nothing beneath can be touched) or an invisible hit area. It becomes the user's
// hit area. Create it with std::make_shared.
class DummySprite : public rt::Sprite {
public:
    static constexpr int TYPE_TOUMEI = 1;  // white, never shown: only a hit area
    static constexpr int TYPE_BLACK = 2;
    static constexpr int TYPE_DARK = 3;

    // Adds itself to `user` at `layerIndex` (kept within the user's children), draws the
    // rectangle in the kind's colour, shows it or not and sets its base alpha. An unknown kind
    // does nothing.
    void _start(rt::Sprite* user, int type = TYPE_TOUMEI, double positionX = -120,
                double positionY = -150, double _width = 880, double _height = 1420,
                int layerIndex = 0);
    // Fading in, a from 0 to 1.
    void alphaPlusLoop(double a);
    void alphaPlusLoopZero(double a);
    // Fading out as v counts down from n to 0.
    void _alpha_minus_loop(double v, double n);
    // Leaves its user, clears its drawing and the user's hit area if that was this dimmer.
    void _remove();

    double baseAlpha() const { return baseAlpha_; }

private:
    double baseAlpha_ = 0;
};
