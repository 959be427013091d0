/*
 * Passes key presses from the stage to one handler, and turns keys into pointer taps at a point or
 * on an object.
 */
#include "common/DesktopKeys.h"

#include "runtime/Stage.h"

DesktopKeys::~DesktopKeys() { stop(); }

void DesktopKeys::listen(rt::Stage& stage, Handler handler) {
    stop();
    stage_ = &stage;
    listener_ = stage.addEventListener(rt::EventType::KeyDown,
                                       [handler = std::move(handler)](rt::Event& e) { handler(e.key); });
}

void DesktopKeys::stop() {
    // A listener id other than 0 implies that stage_ is set; the stage must outlive the listening,
    // since only a bare pointer is kept.
    if (listener_ != 0) stage_->removeEventListener(listener_);
    listener_ = 0;
    stage_ = nullptr;
}

void DesktopKeys::tapAt(rt::Stage& stage, const rt::Point& stagePoint) {
    stage.dispatchPointer(rt::PointerKind::Press, stagePoint.x, stagePoint.y);
    stage.dispatchPointer(rt::PointerKind::Release, stagePoint.x, stagePoint.y);
}

void DesktopKeys::tapOn(const rt::DisplayObject& object) {
    rt::Stage* stage = object.stage();
    if (!stage) return;
    rt::Rectangle r = object.getBounds(stage);
    // Bounds with x 80 and width 480 give a tap at x 320.
    tapAt(*stage, {r.x + r.width / 2, r.y + r.height / 2});
}

bool DesktopKeys::pressable(const rt::DisplayObject* button) {
    auto* interactive = dynamic_cast<const rt::InteractiveObject*>(button);
    return interactive && interactive->visible() && interactive->mouseEnabled();
}
