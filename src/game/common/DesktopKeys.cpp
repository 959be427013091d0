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
    if (listener_ != 0) stage_->removeEventListener(listener_);
    listener_ = 0;
    stage_ = nullptr;
}
