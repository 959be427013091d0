/*
 * Adds the playing sounds into one stereo float buffer and reports passes that have ended. Playing
 * a sound creates a voice, held both by the mixer's list and by the channel the caller gets; a
 * single mutex guards the voices' changing state. Mixing advances the voices and only counts the
 * ends it meets. A later delivery turns those counts into callbacks and drops voices that no
 * longer sound, so callbacks never run inside the mixing.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/PcmSource.h"

namespace platform {

struct Mixer::Voice {
    std::shared_ptr<const PcmSource> pcm;
    std::size_t frame = 0;
    float volume = 1;
    bool stopped = false;
    bool ended = false;                   // played to its end with no pass queued
    std::optional<std::size_t> nextFrom;  // the frame the queued pass starts at
    // A count and not a flag, since a short pass followed by a queued one can end twice before a
    // delivery.
    int reportsOwed = 0;                  // passes ended since the last delivery
    std::function<void()> onEnd;

    bool sounding() const { return !stopped && !ended; }
};

struct Mixer::Shared {
    std::mutex mutex;
    std::vector<std::shared_ptr<Voice>> voices;  // sounding, or ended with the report owed
};

namespace {

// Rounds down to a whole frame: 500 ms at a rate of 44100 is frame 22050. Negative or non-finite
// times mean the start.
std::size_t frameAt(double ms, int rate) {
    double start = std::max(0.0, std::isfinite(ms) ? ms : 0.0);
    return static_cast<std::size_t>(std::floor(start * rate / 1000.0));
}

double clampVolume(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, Channel::kMaxVolume) : 0; }

class MixerChannel final : public Channel {
public:
    MixerChannel(std::shared_ptr<Mixer::Shared> shared, std::shared_ptr<Mixer::Voice> voice)
        : shared_(std::move(shared)), voice_(std::move(voice)) {}

    double positionMs() const override {
        std::lock_guard lock(shared_->mutex);
        return static_cast<double>(voice_->frame) * 1000.0 / voice_->pcm->rate();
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
        voice_->nextFrom.reset();
        // A voice that already ended is not marked stopped, so its owed report still goes out;
        // stopping it earlier drops any reports owed.
        if (voice_->ended) return;
        voice_->stopped = true;
    }
    void queueNextPass(double startMs) override {
        std::lock_guard lock(shared_->mutex);
        // An ended voice cannot be revived by queuing; a new play is needed. Queuing again
        // replaces the earlier start.
        if (voice_->sounding()) voice_->nextFrom = frameAt(startMs, voice_->pcm->rate());
    }
    void clearNextPass() override {
        std::lock_guard lock(shared_->mutex);
        voice_->nextFrom.reset();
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
    voice->frame = std::min(voice->pcm->frames(), frameAt(startMs, voice->pcm->rate()));
    voice->volume = static_cast<float>(clampVolume(volume));
    // A start at or past the end makes no sound but still owes one report, sent at the next
    // delivery.
    if (voice->frame >= voice->pcm->frames()) {
        voice->ended = true;
        voice->reportsOwed = 1;
    }

    std::lock_guard lock(shared_->mutex);
    auto sounding = std::count_if(shared_->voices.begin(), shared_->voices.end(), [](auto& v) { return v->sounding(); });
    if (sounding >= maxChannels_) return nullptr;
    shared_->voices.push_back(voice);
    return std::make_shared<MixerChannel>(shared_, voice);
}

// Adds one voice onto what is already in the buffer; the caller holds the lock. The end of a pass
// is checked before the full buffer, so a pass whose last frame fills the buffer is counted in
// this call.
void Mixer::mixVoice(Voice& v, float* out, std::size_t frames) {
    std::size_t done = 0;
    for (;;) {
        PcmSource::Progress progress = v.pcm->progress();
        if (v.frame >= progress.readyFrames) {
            // Not decoded this far yet: the pass waits where it is.
            if (!progress.finished) return;
            ++v.reportsOwed;
            if (!v.nextFrom) {
                v.ended = true;
                return;
            }
            // The queued pass goes on in the same buffer without a gap: with 100 frames left of
            // the old pass and 256 wanted, the other 156 come from here. If the start is itself at
            // the end, the next round counts a second end and finishes the voice.
            v.frame = std::min(*v.nextFrom, progress.readyFrames);
            v.nextFrom.reset();
            continue;
        }
        if (done == frames) return;
        std::size_t n = std::min(frames - done, progress.readyFrames - v.frame);
        const float* in = v.pcm->samples() + v.frame * 2;
        float* to = out + done * 2;
        for (std::size_t i = 0; i < n * 2; ++i) to[i] += in[i] * v.volume;
        v.frame += n;
        done += n;
    }
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(shared_->mutex);
    for (auto& v : shared_->voices) {
        if (v->sounding()) mixVoice(*v, out, frames);
    }
    // Limited only after all voices are summed: 0.7 and 0.6 give 1.3, which becomes 1.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::deliverReports() {
    std::vector<std::function<void()>> reports;
    {
        std::lock_guard lock(shared_->mutex);
        auto& voices = shared_->voices;
        for (auto& v : voices) {
            if (!v->stopped && v->onEnd)
                reports.insert(reports.end(), static_cast<std::size_t>(v->reportsOwed), v->onEnd);
            // Cleared even without a callback, so one set later hears nothing of earlier ends.
            v->reportsOwed = 0;
        }
        // A channel still holds its voice after this, so its position and volume can be read as
        // before.
        voices.erase(std::remove_if(voices.begin(), voices.end(), [](auto& v) { return !v->sounding(); }), voices.end());
    }
    // Outside the lock: a report usually starts or queues the next pass.
    for (auto& report : reports) report();
}

int Mixer::activeChannels() const {
    std::lock_guard lock(shared_->mutex);
    return static_cast<int>(std::count_if(shared_->voices.begin(), shared_->voices.end(), [](auto& v) { return v->sounding(); }));
}

}  // namespace platform
