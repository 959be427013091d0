/*
 * Draws a rectangle that serves as its user's hit area and, for two of the three kinds, as a
 * visible dimmer. _start attaches and draws it and sets the base alpha that the fade methods
 * scale; _remove undoes the attachment.
 */
#include "system/input/DummySprite.h"

#include <algorithm>
#include <cstdint>

#include "runtime/Cast.h"

namespace {

struct Kind {
    std::uint32_t rgb;
    bool shown;
    double alpha;
};

const Kind* kindOf(int type) {
    static const Kind toumei{0xFFFFFF, false, 0.75};
    static const Kind black{0x000000, true, 0.4};
    static const Kind dark{0x000000, true, 0.8};
    switch (type) {
        case DummySprite::TYPE_TOUMEI: return &toumei;
        case DummySprite::TYPE_BLACK: return &black;
        case DummySprite::TYPE_DARK: return &dark;
        default: return nullptr;
    }
}

}  // namespace

void DummySprite::_start(rt::Sprite* user, int type, double positionX, double positionY,
                         double _width, double _height, int layerIndex) {
    const Kind* kind = kindOf(type);
    auto self = rt::as<DummySprite>(this);
    if (kind == nullptr || user == nullptr || !self) return;
    // Leaves this sprite out of the count if it is already a child of the user, so the index is
    // clamped against the other children.
    int places = user->numChildren() - (parent() == user ? 1 : 0);
    user->addChildAt(self, std::clamp(layerIndex, 0, places));
    graphics().clear();
    graphics().beginFill(kind->rgb);
    graphics().drawRect(positionX, positionY, _width, _height);
    graphics().endFill();
    setVisible(kind->shown);
    baseAlpha_ = kind->alpha;
    setAlpha(baseAlpha_);
    user->setHitArea(self);
}

void DummySprite::alphaPlusLoop(double a) { setAlpha(a * baseAlpha_); }

void DummySprite::alphaPlusLoopZero(double a) { setAlpha((1 - a) * baseAlpha_); }

// Base alpha 0.8 with v 3 of n 4 gives 0.6; an n of 0 would divide by zero and counts as fully
// faded.
void DummySprite::_alpha_minus_loop(double v, double n) {
    setAlpha(n == 0 ? 0 : baseAlpha_ * v / n);
}

void DummySprite::_remove() {
    auto* user = dynamic_cast<rt::Sprite*>(parent());
    if (user == nullptr) return;
    // The user may hold the last owner, so the returned pointer keeps this object alive for the
    // lines below.
    auto keepAlive = user->removeChild(this);
    graphics().clear();
    if (user->hitArea().get() == this) user->setHitArea(nullptr);
}
