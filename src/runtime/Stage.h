#pragma once
// The root of the display tree: a fixed 640 x 1120 logical stage.
//
// Pointer input arrives in stage coordinates (the platform converts window pixels with
// Viewport::toStage) and is dispatched at once: the target is the topmost interactive object
// under the point (see Sprite::hitArea, InteractiveObject::mouseEnabled,
// DisplayObjectContainer::mouseChildren; invisible objects take nothing, alpha 0 still takes
// presses, masks cut what takes presses), or the stage itself when nothing is hit. Before a press,
// release or move, objects the pointer left get RollOut (innermost first) and objects it entered
// get RollOver (outermost first); the stage itself gets no roll events (leaving the window is
// PointerLeave). Then Press / Release / Move bubble from the target.
//
// tick() does steps 3 and 4 of a frame: every playing clip of the tree advances one frame
// (parents before children, in child order), then every EnterFrame listener runs in subscription
// order. Timers and platform reports (steps 1 and 2) and rendering (step 5, see Renderer) belong
// to the caller.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/DisplayObjectContainer.h"

namespace rt {

enum class PointerKind { Press, Release, Move };

class Stage : public DisplayObjectContainer {
public:
    static constexpr double kWidth = 640;
    static constexpr double kHeight = 1120;

    Stage();
    ~Stage() override;

    double stageWidth() const { return kWidth; }
    double stageHeight() const { return kHeight; }
    // Frames per second the frame loop should run at (24 by default); the stage only keeps it.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps; }
    // Colour under everything (0xRRGGBB), white by default.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    void dispatchPointer(PointerKind kind, double x, double y);
    // The pointer left the window: RollOut for everything under it, then PointerLeave to the stage.
    void pointerLeft();
    // A key went down: KeyDown to the stage's own listeners, at once as pointer events are.
    // `key` names the key as Event::key does.
    void dispatchKey(std::string_view key, bool shift = false);
    // The last pointer position in stage coordinates, and whether it is inside the window.
    Point pointerPosition() const { return pointer_; }
    bool pointerInside() const { return pointerInside_; }
    // The object a pointer event at the point would go to (the stage when nothing is hit).
    InteractiveObject* hitTarget(double x, double y) const;

    void tick();
    // Ticks run so far by any stage (clips created during tick n start advancing at tick n + 1).
    static std::uint64_t tickCount();

private:
    void updateHover(InteractiveObject* target, double x, double y);
    static void advanceTree(DisplayObject& node);

    double frameRate_ = 24;
    std::uint32_t color_ = 0xFFFFFF;
    Point pointer_;
    bool pointerInside_ = false;
    // Target and its ancestors under the pointer, innermost first.
    std::vector<std::weak_ptr<DisplayObject>> hovered_;
};

}  // namespace rt
