#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/video/VideoPlayer.h"

namespace rt {
class Stage;
}

namespace platform {

class Clock;
class VungleSdk;
class MaioSdk;
class AdmobSdk;

// The four simulated video networks and what they share: the full-screen player and the queue
// of their reports, delivered at the platform-report step of a tick. nend's video objects are
// made by the game (NendVideo) over this service.
class VideoNetworks {
public:
    VideoNetworks(rt::Stage& stage, const Clock& clock);
    ~VideoNetworks();
    VideoNetworks(const VideoNetworks&) = delete;
    VideoNetworks& operator=(const VideoNetworks&) = delete;

    VungleSdk& vungle() { return *vungle_; }
    MaioSdk& maio() { return *maio_; }
    AdmobSdk& admob() { return *admob_; }
    VideoPlayer& player() { return player_; }

    // Runs `report` at the first report step `delayMs` or more from now.
    void post(std::uint64_t delayMs, std::function<void()> report);
    void deliverReports();

private:
    struct Pending {
        std::uint64_t dueMs;
        std::uint64_t order;
        std::function<void()> report;
    };

    const Clock& clock_;
    VideoPlayer player_;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 0;
    std::unique_ptr<VungleSdk> vungle_;
    std::unique_ptr<MaioSdk> maio_;
    std::unique_ptr<AdmobSdk> admob_;
};

}  // namespace platform
