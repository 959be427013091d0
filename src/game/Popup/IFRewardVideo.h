#pragma once

#include <functional>

// What the hint popup needs of the video mediation (the root's `videoRewards`).
class IFRewardVideo {
public:
    virtual ~IFRewardVideo() = default;

    // At least one network has a reward video ready.
    virtual bool isAdAvailable() = 0;
    // Starts a reward video. The mediation later calls onAdViewed once: true when the network
    // that played it counts it as earned. The result tells whether a video started.
    virtual bool playAd(std::function<void(bool)> onAdViewed) = 0;
};
