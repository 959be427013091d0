#pragma once

#include <functional>

class IFRectangleAd;
class IFRewardVideo;
class IFShareFront;

// The services of the root that the popups call but other parts of the game provide: the video
// mediation, the rectangle banner, the sharing front end, the store-review gate and the change
// to the ending. Whoever builds a service fills its slot at start-up; an empty slot means the
// service is not there (no video, gate shut, nothing shared).
struct PopupLinks {
    IFRewardVideo* videoRewards = nullptr;
    IFRectangleAd* ad_rectan_540 = nullptr;
    IFShareFront* myTW = nullptr;
    // `sinsaCheck` of the ad manager.
    std::function<bool()> sinsaCheck;
    // The scene controller's change to the ending scene.
    std::function<void()> toEndingScene;

    bool gateOpen() const { return sinsaCheck && sinsaCheck(); }

    static PopupLinks& shared();
};
