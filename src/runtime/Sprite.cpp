/*
 * Draws, measures and hit-tests through its own Graphics, and keeps the two-way link between a
 * sprite and its hit area.
 */
#include "runtime/Sprite.h"

namespace rt {

Sprite::Sprite() : graphics_([this] { invalidateContent(); }) {}

Sprite::~Sprite() {
    if (hitArea_) hitArea_->hitAreaOwner_ = nullptr;
}

void Sprite::setHitArea(std::shared_ptr<DisplayObject> area) {
    if (area.get() == hitArea_.get()) return;
    if (hitArea_) hitArea_->hitAreaOwner_ = nullptr;
    if (area) {
        // An area serves one sprite at a time; this call nulls hitAreaOwner_, so the new owner is
        // written afterwards.
        if (area->hitAreaOwner_ != nullptr) area->hitAreaOwner_->setHitArea(nullptr);
        area->hitAreaOwner_ = this;
    }
    hitArea_ = std::move(area);
}

void Sprite::drawContent(cairo_t* cr) const { graphics_.draw(cr); }
std::optional<Rectangle> Sprite::contentBounds() const { return graphics_.bounds(); }
bool Sprite::hitTestContent(Point local) const { return graphics_.hitTest(local); }
int Sprite::contentCost() const { return graphics_.drawingCost(); }

// Children may paint beyond the rectangle, so only a childless sprite reports one.
std::optional<SolidRectangle> Sprite::solidRectangle() const {
    return numChildren() == 0 ? graphics_.solidRectangle() : std::nullopt;
}

}  // namespace rt
