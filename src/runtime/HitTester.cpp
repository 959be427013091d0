/*
 * Finds what lies under a point by walking down the display tree, converting the point into each
 * child's own space on the way. pick looks for the interactive object that should get the event,
 * trying later children first because they are in front. drawnAt only answers whether something is
 * drawn there, and also serves to test masks and hit areas. Both check an object's mask before its
 * content, so a masked-out point rules out the whole subtree.
 */
#include "runtime/HitTester.h"

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Sprite.h"

namespace rt {

Point HitTester::toChild(const DisplayObject& child, Point parentLocal) {
    const auto inv = child.matrix().inverted();
    // Without an inverse there is no matching point, so one far away from ordinary coordinates is
    // used and the child is missed.
    return inv ? inv->transformPoint(parentLocal) : Point{-1e18, -1e18};
}

bool HitTester::insideMask(const DisplayObject& o, Point local) {
    if (!o.mask_) return true;
    const auto maskToLocal = o.maskToLocal();
    if (!maskToLocal) return false;
    const auto inv = maskToLocal->inverted();
    // Visibility is ignored, so a hidden mask still shapes what it masks.
    return inv && drawnAt(*o.mask_, inv->transformPoint(local), false);
}

bool HitTester::onHitArea(const Sprite& owner, Point local) {
    const auto& area = owner.hitArea();
    Matrix areaToOwner = area->concatenatedMatrix();
    if (const auto inv = owner.concatenatedMatrix().inverted()) areaToOwner.concat(*inv);
    const auto ownerToArea = areaToOwner.inverted();
    return ownerToArea && drawnAt(*area, ownerToArea->transformPoint(local), false);
}

bool HitTester::drawnAt(const DisplayObject& o, Point local, bool respectVisibility) {
    if (respectVisibility && !o.visible()) return false;
    if (!insideMask(o, local)) return false;
    if (o.hitTestContent(local)) return true;
    if (const auto* c = o.asContainer()) {
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
            const DisplayObject& child = **it;
            if (child.maskOwner() != nullptr) continue;  // masks are not drawn
            if (drawnAt(child, toChild(child, local), respectVisibility)) return true;
        }
    }
    return false;
}

bool HitTester::touchesShape(const DisplayObject& o, Point local) {
    if (drawnAt(o, local, false)) return true;
    const auto* s = dynamic_cast<const Sprite*>(&o);
    return s && s->hitArea() && onHitArea(*s, local);
}

HitTester::Pick HitTester::pick(const DisplayObject& o, Point local) {
    if (!o.visible() || o.maskOwner() != nullptr || o.hitAreaOwner() != nullptr) return {};
    if (!insideMask(o, local)) return {};
    auto* io = dynamic_cast<InteractiveObject*>(const_cast<DisplayObject*>(&o));
    const bool enabled = io != nullptr && io->mouseEnabled();
    const auto* c = o.asContainer();
    if (c == nullptr) {
        if (!o.hitTestContent(local)) return {};
        if (io == nullptr) return {nullptr, true};  // a plain leaf: its container decides
        return enabled ? Pick{io, true} : Pick{};
    }
    const auto* sprite = dynamic_cast<const Sprite*>(&o);
    const bool hasHitArea = sprite != nullptr && sprite->hitArea() != nullptr;
    const Pick self{io, true};
    if (c->mouseChildren()) {
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
            const Pick p = pick(**it, toChild(**it, local));
            if (p.target != nullptr) return p;
            // A hit without a target came from a plain leaf, so this container takes it. With a
            // hit area set, such hits do not count and only the area is tested, after the children
            // had their chance.
            if (p.hit && enabled && !hasHitArea) return self;
        }
    } else if (enabled && !hasHitArea) {
        for (const auto& child : c->children())
            if (child->maskOwner() == nullptr && drawnAt(*child, toChild(*child, local), true))
                return self;
    }
    // A disabled container reports no hit at all, so the search goes on to objects behind it.
    if (!enabled) return {};
    if (hasHitArea) return onHitArea(*sprite, local) ? self : Pick{};
    return o.hitTestContent(local) ? self : Pick{};
}

InteractiveObject* HitTester::findTarget(const DisplayObject& root, Point local) {
    return pick(root, local).target;
}

}  // namespace rt
