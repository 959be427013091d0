#pragma once
// Pointer hit testing over the display tree (used by Stage and DisplayObject::hitTestPoint).

#include "runtime/DisplayObject.h"

namespace rt {

class HitTester {
public:
    // The interactive object a pointer event at `local` (in root's space) goes to, or nullptr.
    // Follows visibility, masks, hit areas, mouseEnabled and mouseChildren.
    static InteractiveObject* findTarget(const DisplayObject& root, Point local);
    // Whether `local` lies on anything the object or its descendants draw, or on its hit area;
    // visibility is ignored (a hidden hit area answers).
    static bool touchesShape(const DisplayObject& object, Point local);

private:
    struct Pick {
        InteractiveObject* target = nullptr;
        bool hit = false;  // something was hit that is nobody's target yet
    };
    static Pick pick(const DisplayObject& o, Point local);
    static bool drawnAt(const DisplayObject& o, Point local, bool respectVisibility);
    static bool insideMask(const DisplayObject& o, Point local);
    static bool onHitArea(const Sprite& owner, Point local);
    static Point toChild(const DisplayObject& child, Point parentLocal);
};

}  // namespace rt
