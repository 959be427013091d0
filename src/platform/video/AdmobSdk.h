#pragma once

#include <string>

#include "platform/Listeners.h"
#include "platform/video/SimulatedNetwork.h"

namespace platform {

// Simulated AdMob: initialised with an app key; an interstitial and a rewarded video, each
// requested, loaded, shown once and requested again by the game.
class AdmobSdk {
public:
    explicit AdmobSdk(VideoNetworks& networks) : interstitial_(networks, "AdMob"), rewarded_(networks, "AdMob") {}

    // Throws std::invalid_argument for an empty key.
    void initialize(const std::string& key);
    bool initialized() const { return initialized_; }
    void release() { initialized_ = false; }
    void setInterstitialUnit(const std::string& unit) { interstitialUnit_ = unit; }
    void requestInterstitial();
    bool isInterstitialLoaded() const { return initialized_ && !interstitialUnit_.empty() && interstitial_.ready(); }
    bool showInterstitial();
    void requestRewarded(const std::string& unit);
    bool isRewardedReady() const { return initialized_ && !rewardedUnit_.empty() && rewarded_.ready(); }
    bool showRewarded();

    Listeners<> closed;
    Listeners<> rewardDelivered;
    Listeners<> leftApplication;
    Listeners<const std::string&> failed;

private:
    bool show(SimulatedNetwork& network, bool reward);

    SimulatedNetwork interstitial_;
    SimulatedNetwork rewarded_;
    std::string interstitialUnit_;
    std::string rewardedUnit_;
    bool initialized_ = false;
};

}  // namespace platform
