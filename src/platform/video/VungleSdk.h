#pragma once

#include <string>

#include "platform/Listeners.h"
#include "platform/video/SimulatedNetwork.h"

namespace platform {

// Simulated Vungle: one app id, one cached video that serves both kinds of play. A play
// reports started, then viewed (seconds watched, video length), then finished (whether the
// call-to-action was pressed); playable whenever a video is cached.
class VungleSdk {
public:
    explicit VungleSdk(VideoNetworks& networks) : network_(networks, "Vungle") {}

    // Throws std::invalid_argument for an empty app id.
    void init(const std::string& appId);
    bool initialized() const { return initialized_; }
    bool isAdAvailable() const { return initialized_ && network_.ready(); }
    bool playAd(bool incentivized);

    Listeners<> playable;
    Listeners<> started;
    Listeners<double, double> viewed;
    Listeners<bool> finished;

private:
    SimulatedNetwork network_;
    bool initialized_ = false;
};

}  // namespace platform
