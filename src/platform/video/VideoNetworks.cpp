/*
 * Owns the shared player and the queue that carries the networks' reports. Networks post into the
 * queue, and deliverReports runs what is due once per call.
 */
#include "platform/video/VideoNetworks.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/video/AdmobSdk.h"
#include "platform/video/MaioSdk.h"
#include "platform/video/VungleSdk.h"

namespace platform {

VideoNetworks::VideoNetworks(rt::Stage& stage, const Clock& clock)
    : clock_(clock),
      player_(stage, clock),
      vungle_(std::make_unique<VungleSdk>(*this)),
      maio_(std::make_unique<MaioSdk>(*this)),
      admob_(std::make_unique<AdmobSdk>(*this)) {}

VideoNetworks::~VideoNetworks() = default;

void VideoNetworks::post(std::uint64_t delayMs, std::function<void()> report) {
    pending_.push_back({clock_.nowMs() + delayMs, nextOrder_++, std::move(report)});
}

void VideoNetworks::deliverReports() {
    // The player goes first, so that a video ending now can post its zero-delay report in time for
    // this same step.
    player_.update();
    const std::uint64_t now = clock_.nowMs();
    // Due reports leave the queue before any runs, since a report may post another; that one waits
    // for the next step.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueMs <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Order numbers settle equal due times, so reports posted first run first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    });
    for (Pending& p : due) p.report();
}

}  // namespace platform
