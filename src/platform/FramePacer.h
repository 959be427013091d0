#pragma once

#include <cstdint>

namespace platform {

// When each frame is due, in microseconds, counted from an anchor so that frames of 1000/24 ms
// add up without drift. A change of rate re-anchors at the last frame; a jump of the clock (or a
// loop that fell behind) re-anchors at the present.
class FramePacer {
public:
    std::uint64_t nextFrameUs(double fps);
    void frameRan() { ++frames_; }
    void restartAt(std::uint64_t nowUs);

private:
    std::uint64_t frameTimeUs(std::uint64_t frames, double fps) const;

    std::uint64_t anchorUs_ = 0;
    std::uint64_t frames_ = 0;
    double fps_ = 0;
};

}  // namespace platform
