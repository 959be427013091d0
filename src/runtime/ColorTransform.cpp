/*
 * Builds and combines per-channel multipliers and offsets. Nothing is clamped to 0..255 here, so
 * values between combined transforms may leave that range.
 */
#include "runtime/ColorTransform.h"

#include <algorithm>

#include "runtime/DisplayObject.h"

namespace rt {

bool ColorTransform::isIdentity() const { return *this == ColorTransform{}; }

// Also true for the identity, so a caller that treats the two differently has to test isIdentity()
// first.
bool ColorTransform::isAlphaOnly() const {
    ColorTransform t = *this;
    t.alphaMultiplier = 1;
    return t.isIdentity();
}

// Expands outer(inner(c)). An outer 0.5 and +10 around an inner 2 and +20 gives multiplier 1 and
// offset 10 + 0.5 * 20 = 20.
ColorTransform ColorTransform::concatenated(const ColorTransform& in) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * in.redMultiplier;
    r.greenMultiplier = greenMultiplier * in.greenMultiplier;
    r.blueMultiplier = blueMultiplier * in.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * in.alphaMultiplier;
    r.redOffset = redOffset + redMultiplier * in.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * in.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * in.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * in.alphaOffset;
    return r;
}

ColorTransform ColorTransform::interpolate(const ColorTransform& f, const ColorTransform& to,
                                           double t) {
    // t is not clamped, so values outside 0..1 extrapolate.
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(f.redMultiplier, to.redMultiplier),     mix(f.greenMultiplier, to.greenMultiplier),
            mix(f.blueMultiplier, to.blueMultiplier),   mix(f.alphaMultiplier, to.alphaMultiplier),
            mix(f.redOffset, to.redOffset),             mix(f.greenOffset, to.greenOffset),
            mix(f.blueOffset, to.blueOffset),           mix(f.alphaOffset, to.alphaOffset)};
}

ColorTransform ColorTransform::brightness(double lightness) {
    const double l = std::clamp(lightness, -1.0, 1.0);
    ColorTransform ct;
    if (l < 0) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + l;
    } else {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - l;
        // At 0.4 the multiplier is 0.6 and the offset 102: black rises to 102 and white stays at
        // 153 + 102 = 255.
        ct.redOffset = ct.greenOffset = ct.blueOffset = 255 * l;
    }
    return ct;
}

ColorTransform ColorTransform::tint(unsigned rgb, double amount) {
    const double k = std::clamp(amount, 0.0, 1.0);
    ColorTransform ct;
    // Amount 1 leaves multiplier 0, so every colour becomes `rgb`; amount 0 gives the identity.
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - k;
    ct.redOffset = ((rgb >> 16) & 0xFF) * k;
    ct.greenOffset = ((rgb >> 8) & 0xFF) * k;
    ct.blueOffset = (rgb & 0xFF) * k;
    return ct;
}

// Replaces the object's red, green and blue terms instead of combining with them, so repeated
// calls do not add up. Both alpha terms are carried over.
void applyBrightness(DisplayObject& object, double lightness) {
    const double alpha = object.alpha();
    ColorTransform ct = ColorTransform::brightness(lightness);
    ct.alphaMultiplier = alpha;
    ct.alphaOffset = object.colorTransform().alphaOffset;
    object.setColorTransform(ct);
}

}  // namespace rt
