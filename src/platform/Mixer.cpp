/*
 * Sums playing sounds into a stereo stream and reports the ones that ran out. play() puts a Voice
 * in the shared list and hands back a channel on the same Voice; mix() advances each sounding
 * Voice and marks it ended at its last frame; deliverReports() then runs the callbacks and drops
 * finished voices. One mutex in Shared guards the list and the voices in it. deliverReports() has
 * to be called regularly, since nothing else here runs callbacks or shrinks the list.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/PcmBuffer.h"

namespace platform {

struct Mixer::Voice {
    std::shared_ptr<const PcmBuffer> pcm;
    std::size_t frame = 0;
    float volume = 1;
    bool stopped = false;
    bool ended = false;     // played to its end; the report is owed
    std::function<void()> onEnd;

    bool sounding() const { return !stopped && !ended; }
};

struct Mixer::Shared {
    std::mutex mutex;
    std::vector<std::shared_ptr<Voice>> voices;  // sounding, or ended with the report owed
};

namespace {

// NaN and infinities become silence; std::clamp alone would not stop a NaN.
double clampVolume(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, Channel::kMaxVolume) : 0; }

// Shares ownership of the mutex and the Voice, so a channel still answers after deliverReports()
// drops the voice or the Mixer is gone.
class MixerChannel final : public Channel {
public:
    MixerChannel(std::shared_ptr<Mixer::Shared> shared, std::shared_ptr<Mixer::Voice> voice)
        : shared_(std::move(shared)), voice_(std::move(voice)) {}

    double positionMs() const override {
        std::lock_guard lock(shared_->mutex);
        return static_cast<double>(voice_->frame) * 1000.0 / voice_->pcm->rate;
    }
    double volume() const override {
        std::lock_guard lock(shared_->mutex);
        return voice_->volume;
    }
    void setVolume(double v) override {
        std::lock_guard lock(shared_->mutex);
        voice_->volume = static_cast<float>(clampVolume(v));
    }
    void stop() override {
        std::lock_guard lock(shared_->mutex);
        // A voice that already reached its end keeps its owed report; stopping it earlier cancels
        // the report, since deliverReports() skips stopped voices.
        if (voice_->ended) return;
        voice_->stopped = true;
    }
    bool playing() const override {
        std::lock_guard lock(shared_->mutex);
        return voice_->sounding();
    }
    void onEnd(std::function<void()> fn) override {
        std::lock_guard lock(shared_->mutex);
        voice_->onEnd = std::move(fn);
    }

private:
    std::shared_ptr<Mixer::Shared> shared_;
    std::shared_ptr<Mixer::Voice> voice_;
};

}  // namespace

Mixer::Mixer(int rate, int maxChannels) : rate_(rate), maxChannels_(maxChannels), shared_(std::make_shared<Shared>()) {}

Mixer::~Mixer() = default;

std::shared_ptr<Channel> Mixer::play(const std::shared_ptr<Sound>& sound, double startMs, double volume) {
    if (!sound || !sound->pcm()) return nullptr;
    auto voice = std::make_shared<Voice>();
    voice->pcm = sound->pcm();
    double start = std::max(0.0, std::isfinite(startMs) ? startMs : 0.0);
    // 1500 ms at 44100 frames a second is frame 66150; a start past the end is cut to the frame
    // count below.
    double startFrame = std::floor(start * voice->pcm->rate / 1000.0);
    voice->frame = std::min(voice->pcm->frames(), static_cast<std::size_t>(startFrame));
    voice->volume = static_cast<float>(clampVolume(volume));
    // A start at the end still yields a channel when one is free: the voice enters the list
    // already ended, and its report goes out with the next deliverReports().
    voice->ended = voice->frame >= voice->pcm->frames();

    std::lock_guard lock(shared_->mutex);
    auto sounding = std::count_if(shared_->voices.begin(), shared_->voices.end(), [](auto& v) { return v->sounding(); });
    if (sounding >= maxChannels_) return nullptr;
    shared_->voices.push_back(voice);
    return std::make_shared<MixerChannel>(shared_, voice);
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(shared_->mutex);
    for (auto& v : shared_->voices) {
        if (!v->sounding()) continue;
        const std::vector<float>& s = v->pcm->samples;
        std::size_t available = v->pcm->frames() - v->frame;
        // With 100 frames left and 512 asked for, only 100 are added; the rest of out keeps what
        // the other voices gave it.
        std::size_t n = std::min(frames, available);
        const float* in = s.data() + v->frame * 2;
        for (std::size_t i = 0; i < n * 2; ++i) out[i] += in[i] * v->volume;
        v->frame += n;
        if (v->frame >= v->pcm->frames()) v->ended = true;
    }
    // Clipping waits until every voice is in: 0.8 + 0.7 - 0.6 gives 0.9, where clipping along the
    // way would give 0.4.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::deliverReports() {
    // Callbacks are moved here under the lock and run after it, because play() and the channel
    // methods take the same non-recursive mutex.
    std::vector<std::function<void()>> reports;
    {
        std::lock_guard lock(shared_->mutex);
        auto& voices = shared_->voices;
        for (auto& v : voices) {
            if (v->ended && !v->stopped && v->onEnd) reports.push_back(std::move(v->onEnd));
        }
        voices.erase(std::remove_if(voices.begin(), voices.end(), [](auto& v) { return !v->sounding(); }), voices.end());
    }
    // Outside the lock: a report usually starts the next pass.
    for (auto& report : reports) report();
}

int Mixer::activeChannels() const {
    std::lock_guard lock(shared_->mutex);
    return static_cast<int>(std::count_if(shared_->voices.begin(), shared_->voices.end(), [](auto& v) { return v->sounding(); }));
}

}  // namespace platform
