/*
 * Computes each due time afresh from an anchor and a frame count, so rounding errors stay under a
 * microsecond.
 */
#include "platform/FramePacer.h"

#include <cmath>

namespace platform {

std::uint64_t FramePacer::frameTimeUs(std::uint64_t frames, double fps) const {
    return anchorUs_ + static_cast<std::uint64_t>(std::llround(static_cast<double>(frames) * 1e6 / fps));
}

std::uint64_t FramePacer::nextFrameUs(double fps) {
    if (fps != fps_) {
        // On the first call there is no old rate to divide by.
        if (fps_ > 0) anchorUs_ = frameTimeUs(frames_, fps_);
        frames_ = 0;
        fps_ = fps;
    }
    return frameTimeUs(frames_ + 1, fps);
}

void FramePacer::restartAt(std::uint64_t nowUs) {
    anchorUs_ = nowUs;
    frames_ = 0;
}

}  // namespace platform
