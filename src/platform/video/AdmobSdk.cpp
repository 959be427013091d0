/*
 * Keeps two separately cached videos, a plain one and a rewarded one, both set up from the same
 * key, and turns each play's outcome into listener events. A request fills a slot and a show uses
 * it up. Reported plays, failed ones included, end with closed.
 */
#include "platform/video/AdmobSdk.h"

#include <stdexcept>

namespace platform {

void AdmobSdk::initialize(const std::string& key) {
    if (key.empty()) throw std::invalid_argument("AdMob: no key");
    initialized_ = true;
    interstitial_.configure(key);
    rewarded_.configure(key);
}

void AdmobSdk::requestInterstitial() {
    if (initialized_) interstitial_.cache();
}

void AdmobSdk::requestRewarded(const std::string& unit) {
    // The unit is kept even before initialize, but no caching starts then, so the request has to
    // be repeated afterwards.
    rewardedUnit_ = unit;
    if (initialized_) rewarded_.cache();
}

bool AdmobSdk::showInterstitial() { return isInterstitialLoaded() && show(interstitial_, false); }
bool AdmobSdk::showRewarded() { return isRewardedReady() && show(rewarded_, true); }

bool AdmobSdk::show(SimulatedNetwork& network, bool reward) {
    return network.play(
        [this, reward](const PlayOutcome& o) {
            if (o.clicked) leftApplication.emit();
            // The reward goes out before closed, so a closed listener already knows whether one
            // was earned.
            if (reward && !o.skipped) rewardDelivered.emit();
            closed.emit();
        },
        [this] {
            failed.emit("the video could not be shown");
            closed.emit();
        });
}

}  // namespace platform
