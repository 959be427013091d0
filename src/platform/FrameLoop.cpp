/*
 * Guards the rate on its way to and from the stage, tracks whether the game is active, and passes
 * lifecycle events to three listener lists.
 */
#include "platform/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "runtime/Stage.h"

namespace platform {

double FrameLoop::frameRate() const { return stage_.frameRate(); }

void FrameLoop::setFrameRate(double fps) {
    if (!std::isfinite(fps) || fps < 0) fps = 0;
    stage_.setFrameRate(std::min(fps, kMaximumFrameRate));
}

double FrameLoop::effectiveFrameRate() const {
    // Clamped on reading, since the stage's rate can also be set directly; 0 gives 1, a 1000 ms
    // interval.
    double fps = stage_.frameRate();
    if (!std::isfinite(fps)) return kDefaultFrameRate;
    return std::clamp(fps, kMinimumFrameRate, kMaximumFrameRate);
}

void FrameLoop::removeListener(ListenerId id) {
    // Ids are unique across the lists, so the search stops at the first hit.
    if (activate_.remove(id)) return;
    if (deactivate_.remove(id)) return;
    exiting_.remove(id);
}

void FrameLoop::emitActivate() {
    active_ = true;
    activate_.emit();
}

void FrameLoop::emitDeactivate() {
    active_ = false;
    deactivate_.emit();
}

void FrameLoop::emitExiting() { exiting_.emit(); }

void FrameLoop::quit(int exitCode) {
    // The first exit code wins.
    if (!exitCode_) exitCode_ = exitCode;
}

}  // namespace platform
