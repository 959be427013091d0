/*
 * Holds at most one cached video and moves it through caching, ready and played. Both steps report
 * through the queue in VideoNetworks, so callbacks run at a later report step and not inside the
 * call that caused them.
 */
#include "platform/video/SimulatedNetwork.h"

#include "platform/video/VideoNetworks.h"

namespace platform {

SimulatedNetwork::SimulatedNetwork(VideoNetworks& networks, std::string name)
    : networks_(networks), name_(std::move(name)) {}

void SimulatedNetwork::cache(std::function<void()> cached) {
    // A request made while a video is cached or on its way is dropped together with its callback.
    if (ready_ || caching_ || !settings_.fill) return;
    caching_ = true;
    std::weak_ptr<bool> alive = alive_;
    networks_.post(settings_.cacheMs, [this, alive, cached = std::move(cached)] {
        // Tested before any member is touched, because the network may be gone by the time the
        // report runs.
        if (alive.expired()) return;
        caching_ = false;
        ready_ = true;
        if (cached) cached();
    });
}

bool SimulatedNetwork::play(std::function<void(const PlayOutcome&)> ended, std::function<void()> failed) {
    if (!ready_ || networks_.player().playing()) return false;
    // The video is used up even if the play then fails, so cache must be called again either way.
    ready_ = false;
    std::weak_ptr<bool> alive = alive_;
    if (settings_.failure == SimulatedVideoSettings::Failure::Play) {
        networks_.post(0, [alive, failed = std::move(failed)] {
            if (!alive.expired() && failed) failed();
        });
        return true;
    }
    const bool silent = settings_.failure == SimulatedVideoSettings::Failure::Silent;
    return networks_.player().play(name_, settings_.seconds, settings_.skippable,
                                   [this, alive, silent, ended = std::move(ended)](const PlayOutcome& outcome) {
                                       if (alive.expired() || silent) return;
                                       // Reports come from the network a moment after the player closes.
                                       networks_.post(0, [alive, ended, outcome] {
                                           if (!alive.expired() && ended) ended(outcome);
                                       });
                                   });
}

}  // namespace platform
