/*
 * Imitates playback by working out each position from the clock. load() reads only a file's
 * length, and play() creates a Pass that the list here and the returned channel share, so a stop
 * through the channel is seen by both. deliverReports() reports ended passes and clears out
 * finished ones; until then they stay listed but do not count as active.
 */
#include "platform/SilentAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/OggFile.h"

namespace platform {

struct SilentAudio::Pass {
    const Clock* clock = nullptr;
    double lengthMs = 0;
    double startMs = 0;
    double startedAt = 0;
    double volume = 1;
    bool stopped = false;
    double stoppedAt = 0;  // position when stopped
    bool reported = false;
    std::function<void()> onEnd;

    double livePosition() const {
        double elapsed = static_cast<double>(clock->nowMs()) - startedAt;
        // Started at clock 1000 from 200 with a length of 500, a pass is at 450 when the clock
        // shows 1250 and stays at 500 from 1300 on.
        return std::min(lengthMs, startMs + elapsed);
    }
    // A stopped pass never counts as ended, so its end is not reported.
    bool ended() const { return !stopped && livePosition() >= lengthMs; }
    bool sounding() const { return !stopped && !ended(); }
};

namespace {

// std::clamp would let NaN through, so volumes that are not finite become 0.
double clampVolume(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, Channel::kMaxVolume) : 0; }

class SilentChannel final : public Channel {
public:
    explicit SilentChannel(std::shared_ptr<SilentAudio::Pass> pass) : pass_(std::move(pass)) {}

    double positionMs() const override { return pass_->stopped ? pass_->stoppedAt : pass_->livePosition(); }
    double volume() const override { return pass_->volume; }
    void setVolume(double v) override { pass_->volume = clampVolume(v); }
    void stop() override {
        // A pass that has already run out is left alone, so its owed report still goes out.
        if (!pass_->sounding()) return;
        pass_->stoppedAt = pass_->livePosition();
        pass_->stopped = true;
    }
    bool playing() const override { return pass_->sounding(); }
    void onEnd(std::function<void()> fn) override { pass_->onEnd = std::move(fn); }

private:
    std::shared_ptr<SilentAudio::Pass> pass_;
};

}  // namespace

SilentAudio::SilentAudio(const Clock& clock) : clock_(clock) {}

SilentAudio::~SilentAudio() = default;

std::shared_ptr<Sound> SilentAudio::load(const std::filesystem::path& path) {
    std::optional<double> length = oggLengthMs(path);
    if (!length) return nullptr;
    return std::make_shared<Sound>(path.string(), *length, nullptr);
}

std::shared_ptr<Channel> SilentAudio::play(const std::shared_ptr<Sound>& sound, double startMs, double volume) {
    if (!sound || activeChannels() >= kChannels) return nullptr;
    auto pass = std::make_shared<Pass>();
    pass->clock = &clock_;
    pass->lengthMs = sound->lengthMs();
    // A start beyond the length is pulled back to it; such a pass has ended at once and is
    // reported at the next delivery.
    pass->startMs = std::clamp(std::isfinite(startMs) ? startMs : 0.0, 0.0, pass->lengthMs);
    pass->startedAt = static_cast<double>(clock_.nowMs());
    pass->volume = clampVolume(volume);
    passes_.push_back(pass);
    return std::make_shared<SilentChannel>(pass);
}

void SilentAudio::deliverReports() {
    std::vector<std::function<void()>> reports;
    for (auto& p : passes_) {
        if (p->ended() && !p->reported) {
            p->reported = true;
            if (p->onEnd) reports.push_back(std::move(p->onEnd));
        }
    }
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [](auto& p) { return p->stopped || p->reported; }),
                  passes_.end());
    // Callbacks run after the list is settled, because one that calls play() adds to passes_ and
    // could invalidate a loop over it.
    for (auto& report : reports) report();
}

int SilentAudio::activeChannels() const {
    return static_cast<int>(std::count_if(passes_.begin(), passes_.end(), [](auto& p) { return p->sounding(); }));
}

}  // namespace platform
