#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

// Decoded sound for the mixer, interleaved stereo floats at the output device's rate, that may
// still be arriving: one producer (the decoder's thread) writes the frames in order and publishes
// them, the mixer reads the frames published so far. The storage is reserved whole up front and
// never moves, so reading needs no lock.
class PcmSource {
public:
    // Room for `capacityFrames` frames, filled later by write() and finish().
    PcmSource(int rate, std::size_t capacityFrames);
    // Every frame at once, finished.
    static std::shared_ptr<PcmSource> whole(int rate, const std::vector<float>& samples);
    PcmSource(const PcmSource&) = delete;
    PcmSource& operator=(const PcmSource&) = delete;

    struct Progress {
        std::size_t readyFrames;  // readable now
        bool finished;            // no more will come: readyFrames is the length
    };
    Progress progress() const;
    int rate() const { return rate_; }
    // The length once finished; until then the length expected.
    std::size_t frames() const;
    double lengthMs() const;
    // Frame i is samples()[2 i] (left) and samples()[2 i + 1] (right), for i below readyFrames.
    const float* samples() const { return samples_.get(); }

    // The producer's side. Frames are written below capacity(), then published in order.
    std::size_t capacity() const { return capacity_; }
    float* storage() { return samples_.get(); }
    void publish(std::size_t readyFrames);
    // The last frames are in: the length is `frames` (at most the capacity).
    void finish(std::size_t frames);

private:
    int rate_;
    std::size_t capacity_;
    std::unique_ptr<float[]> samples_;
    std::atomic<std::size_t> ready_{0};
    std::atomic<std::size_t> frames_;
    std::atomic<bool> finished_{false};
};

}  // namespace platform
