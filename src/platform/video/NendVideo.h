#pragma once

#include <string>

#include "platform/Listeners.h"
#include "platform/video/SimulatedNetwork.h"

namespace platform {

// Simulated nend video object, one per spot: loaded on request, shown once, loaded again by
// its owner after it closes.
class NendVideo {
public:
    // Throws std::invalid_argument for an empty spot id or api key.
    NendVideo(VideoNetworks& networks, const std::string& spotId, const std::string& apiKey);

    void loadAd();
    bool isLoaded() const { return network_.ready(); }
    bool showAd();

    Listeners<> loaded;
    Listeners<> completed;  // played to its end
    Listeners<> closed;

private:
    SimulatedNetwork network_;
};

}  // namespace platform
