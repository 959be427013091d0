#include "platform/PcmSource.h"

#include <algorithm>

namespace platform {

// The storage is not cleared: every frame is written before it is published, and a music track's
// tens of megabytes would otherwise be touched on the frame thread.
PcmSource::PcmSource(int rate, std::size_t capacityFrames)
    : rate_(rate),
      capacity_(capacityFrames),
      samples_(std::make_unique_for_overwrite<float[]>(std::max<std::size_t>(capacityFrames, 1) * 2)),
      frames_(capacityFrames) {}

std::shared_ptr<PcmSource> PcmSource::whole(int rate, const std::vector<float>& samples) {
    auto source = std::make_shared<PcmSource>(rate, samples.size() / 2);
    std::copy(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(source->capacity() * 2),
              source->storage());
    source->finish(source->capacity());
    return source;
}

PcmSource::Progress PcmSource::progress() const {
    // Finished first: once it reads true, every frame published before it is visible.
    bool finished = finished_.load(std::memory_order_acquire);
    return {ready_.load(std::memory_order_acquire), finished};
}

std::size_t PcmSource::frames() const { return frames_.load(std::memory_order_acquire); }

double PcmSource::lengthMs() const { return rate_ > 0 ? static_cast<double>(frames()) * 1000.0 / rate_ : 0; }

void PcmSource::publish(std::size_t readyFrames) {
    ready_.store(std::min(readyFrames, capacity_), std::memory_order_release);
}

void PcmSource::finish(std::size_t frames) {
    frames = std::min(frames, capacity_);
    frames_.store(frames, std::memory_order_release);
    ready_.store(frames, std::memory_order_release);
    finished_.store(true, std::memory_order_release);
}

}  // namespace platform
