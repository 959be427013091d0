#pragma once

#include <functional>
#include <string>

#include "platform/video/SimulatedNetwork.h"

namespace platform {

// What maio tells the listener the game installs for a play.
struct MaioListener {
    std::function<void(const std::string& zone, int playTime, bool skipped, const std::string& reward)> onFinishedAd;
    std::function<void(const std::string& zone)> onClickedAd;
    std::function<void(const std::string& zone)> onClosedAd;
    std::function<void(const std::string& zone, bool newValue)> onChangedCanShow;
};

// Simulated maio: started once with a media id; every non-empty zone shows the one cached video.
class MaioSdk {
public:
    explicit MaioSdk(VideoNetworks& networks) : network_(networks, "maio") {}

    // Throws std::invalid_argument for an empty media id.
    void start(const std::string& mediaId);
    bool started() const { return started_; }
    bool canShow(const std::string& zone) const { return started_ && !zone.empty() && network_.ready(); }
    bool show(const std::string& zone);
    void setListener(MaioListener listener) { listener_ = std::move(listener); }
    void removeListener() { listener_ = {}; }

private:
    void changed(const std::string& zone, bool value);

    SimulatedNetwork network_;
    MaioListener listener_;
    bool started_ = false;
};

}  // namespace platform
