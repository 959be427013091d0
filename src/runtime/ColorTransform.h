#pragma once
// Per-channel colour transform: channel' = channel * multiplier + offset (offsets in 0..255),
// applied to unpremultiplied colour. As in the classic model, a display object's `alpha` is the
// alpha multiplier of its colour transform.

namespace rt {

class DisplayObject;

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const;
    // Nothing but an alpha multiplier: drawn as a cheap alpha group instead of a pixel pass.
    bool isAlphaOnly() const;
    // `inner` applied first, then this (how transforms of nested objects combine).
    ColorTransform concatenated(const ColorTransform& inner) const;
    // Linear blend from `from` (t = 0) to `to` (t = 1), used by timeline tweens.
    static ColorTransform interpolate(const ColorTransform& from, const ColorTransform& to,
                                      double t);
    // Lightness -1..1: below 0 multiplies red, green and blue by 1 + l (-0.3 gives 70 %);
    // 0 or more multiplies them by 1 - l and adds 255 * l (towards white). Alpha untouched (1).
    static ColorTransform brightness(double lightness);
    // Tint towards `rgb` (0xRRGGBB) by `amount` 0..1, as the layout editor's tint.
    static ColorTransform tint(unsigned rgb, double amount);

    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

// Gives `object` the brightness transform of `lightness` while keeping its alpha.
void applyBrightness(DisplayObject& object, double lightness);

}  // namespace rt
