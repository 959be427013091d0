/*
 * Plays sounds by arithmetic on the clock instead of through a device. Playing creates a pass
 * shared by the list here and the channel handed out, and its position is worked out whenever
 * someone asks. Those queries also move a finished pass on to its queued successor and count the
 * report it owes. The end callbacks run only from deliverReports, which has to be called regularly
 * for them to arrive.
 */
#include "platform/SilentAudio.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
    std::optional<double> nextStartMs;  // the queued pass
    int reportsOwed = 0;                // passes ended and not yet reported
    bool finalReported = false;
    std::function<void()> onEnd;

    // Moves into the queued pass once the present one has played to its end, where it ended.
    void rollOver() {
        if (stopped) return;
        while (nextStartMs) {
            // The next pass starts at the computed end, not at the time of the call, so late
            // polling adds no gap. With length 1000, start 200 and startedAt 5000, the end is
            // 5800; asked at 6000 with 0 queued, the new pass is already at 200.
            double endsAt = startedAt + (lengthMs - startMs);
            if (static_cast<double>(clock->nowMs()) < endsAt) return;
            ++reportsOwed;
            startMs = std::clamp(*nextStartMs, 0.0, lengthMs);
            startedAt = endsAt;
            nextStartMs.reset();
        }
    }
    double livePosition() {
        rollOver();
        double elapsed = static_cast<double>(clock->nowMs()) - startedAt;
        return std::min(lengthMs, startMs + elapsed);
    }
    bool ended() { return !stopped && livePosition() >= lengthMs; }
    bool sounding() { return !stopped && !ended(); }
};

namespace {

// The finite check comes first because clamp would let NaN through.
double clampVolume(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, Channel::kMaxVolume) : 0; }

class SilentChannel final : public Channel {
public:
    explicit SilentChannel(std::shared_ptr<SilentAudio::Pass> pass) : pass_(std::move(pass)) {}

    double positionMs() const override { return pass_->stopped ? pass_->stoppedAt : pass_->livePosition(); }
    double volume() const override { return pass_->volume; }
    void setVolume(double v) override { pass_->volume = clampVolume(v); }
    void stop() override {
        pass_->nextStartMs.reset();
        // A pass that has already ended is not marked as stopped, so its end report still goes
        // out.
        if (!pass_->sounding()) return;
        pass_->stoppedAt = pass_->livePosition();
        pass_->stopped = true;
    }
    bool playing() const override { return pass_->sounding(); }
    void queueNextPass(double startMs) override {
        // One slot: a later call replaces the earlier start. An ended or stopped pass takes none,
        // so it cannot come back to life. The range is clamped in rollOver.
        if (pass_->sounding()) pass_->nextStartMs = std::isfinite(startMs) ? startMs : 0.0;
    }
    void clearNextPass() override {
        // Rolling over first keeps a queued pass whose start time has already come; only one still
        // waiting is cancelled.
        pass_->rollOver();
        pass_->nextStartMs.reset();
    }
    void onEnd(std::function<void()> fn) override { pass_->onEnd = std::move(fn); }

private:
    std::shared_ptr<SilentAudio::Pass> pass_;
};

}  // namespace

// Each pass keeps a pointer to this clock, so it must outlive the channels handed out as well.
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
    // A start at or past the length gives a pass that has ended at once and is reported by the
    // next deliverReports.
    pass->startMs = std::clamp(std::isfinite(startMs) ? startMs : 0.0, 0.0, pass->lengthMs);
    pass->startedAt = static_cast<double>(clock_.nowMs());
    pass->volume = clampVolume(volume);
    passes_.push_back(pass);
    return std::make_shared<SilentChannel>(pass);
}

// Works in two steps: it collects copies of the callbacks and prunes the list, then calls them. A
// callback may therefore start another sound, which appends to passes_, without disturbing the
// loop. Stopped passes are dropped with nothing reported.
void SilentAudio::deliverReports() {
    std::vector<std::function<void()>> reports;
    for (auto& p : passes_) {
        if (p->stopped) continue;
        p->rollOver();
        if (p->ended() && !p->finalReported) {
            p->finalReported = true;
            ++p->reportsOwed;
        }
        if (p->onEnd) reports.insert(reports.end(), static_cast<std::size_t>(p->reportsOwed), p->onEnd);
        // Cleared even without a callback, so a handler set later hears nothing of earlier ends.
        p->reportsOwed = 0;
    }
    passes_.erase(
        std::remove_if(passes_.begin(), passes_.end(), [](auto& p) { return p->stopped || p->finalReported; }),
        passes_.end());
    for (auto& report : reports) report();
}

int SilentAudio::activeChannels() const {
    return static_cast<int>(std::count_if(passes_.begin(), passes_.end(), [](auto& p) { return p->sounding(); }));
}

}  // namespace platform
