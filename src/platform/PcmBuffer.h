#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Decoded sound ready for the mixer: interleaved stereo floats at the output device's rate.
struct PcmBuffer {
    int rate = 44100;
    std::vector<float> samples;  // left, right, left, right, ...

    std::size_t frames() const { return samples.size() / 2; }
    double lengthMs() const { return rate > 0 ? static_cast<double>(frames()) * 1000.0 / rate : 0; }
};

}  // namespace platform
