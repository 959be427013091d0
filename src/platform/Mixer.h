#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

namespace platform {

// The mixing of every playing pass into one stereo float stream. The audio device's thread
// calls mix(); everything else runs on the frame thread. Kept apart from the device so its
// arithmetic can be checked on plain buffers.
class Mixer {
public:
    explicit Mixer(int rate, int maxChannels = Audio::kChannels);
    ~Mixer();

    int rate() const { return rate_; }

    // Null when the sound has no samples or every channel is in use.
    std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, double startMs, double volume);

    // Adds every playing pass, each sample times its volume, and clips the sum to -1 .. 1. A pass
    // with a queued next pass goes on into it within the same buffer; one that has caught up with
    // its decoder adds nothing until more frames arrive. `out` holds `frames` interleaved stereo
    // frames and is overwritten.
    void mix(float* out, std::size_t frames);

    void deliverReports();
    int activeChannels() const;

    struct Voice;
    struct Shared;

private:
    static void mixVoice(Voice& v, float* out, std::size_t frames);

    int rate_;
    int maxChannels_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
