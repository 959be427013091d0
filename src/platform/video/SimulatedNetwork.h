#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/video/SimulatedVideoSettings.h"
#include "platform/video/VideoPlayer.h"

namespace platform {

class VideoNetworks;

// One simulated video source: it caches a video some time after it is asked to, plays it in the
// shared player and tells how the play went, all as its settings say.
class SimulatedNetwork {
public:
    SimulatedNetwork(VideoNetworks& networks, std::string name);

    void configure(const std::string& key) { settings_ = SimulatedVideoSettings::fromKey(key); }
    const SimulatedVideoSettings& settings() const { return settings_; }
    // Starts caching a video; `cached` runs when it is ready (never without fill).
    void cache(std::function<void()> cached = nullptr);
    bool ready() const { return ready_; }
    // Plays the cached video. `ended` gets the outcome; with the play failure `failed` runs
    // instead, and a silent network calls neither. False without a ready video.
    bool play(std::function<void(const PlayOutcome&)> ended, std::function<void()> failed);

private:
    VideoNetworks& networks_;
    std::string name_;
    SimulatedVideoSettings settings_;
    bool ready_ = false;
    bool caching_ = false;
    // Outlives nothing: reports posted for a network that is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
