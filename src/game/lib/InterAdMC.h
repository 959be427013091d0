#pragma once

#include <memory>
#include <string>

#include "system/ads/BaseInterAdMC.h"

// The interstitial panel drawn in the library: frame 1 for the ordinary interstitial, frame 2
// for the idle one.
class InterAdMC final : public BaseInterAdMC {
public:
    // The panel, on the root, with its page already requested. The reload seconds are not used:
    // the interstitial's page always reloads after 60.
    static std::shared_ptr<InterAdMC> create(Main& root, AdManager& adManager, const std::string& url, int reloadSec);

    InterAdMC(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager, std::string url);

protected:
    void showOrdinary() override { gotoAndStop(1); }
    void showIdle() override { gotoAndStop(2); }
};
