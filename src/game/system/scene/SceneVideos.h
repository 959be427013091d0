#pragma once

#include <functional>

// What the game asks of the video-ad mediation: reward videos (the hint popup), interstitial
// videos and the suspend handling's cancellations. VideoRewardsPlus implements it; without a
// mediation the game plays no video.
class SceneVideos {
public:
    virtual ~SceneVideos() = default;

    virtual bool isVideoPlaying() const = 0;
    // At least one network has a reward video ready.
    virtual bool isAdAvailable() const = 0;
    // Starts a reward video. The mediation later calls onViewed once: true when the network that
    // played it counts it as earned. False when none could play.
    virtual bool playAd(std::function<void(bool)> onViewed) = 0;
    virtual bool isAdAvailable_Inter() const = 0;
    // Plays an interstitial video; `ended` is called when it closes. False when none could play.
    virtual bool playAd_Inter(std::function<void(bool)> ended) = 0;
    // Cancels every pending video-advert event (before the app quits itself).
    virtual void _all_event_cancel() = 0;
    // The settings fetcher resumes (`_fukki` of `videoNG`).
    virtual void videoNGFukki() = 0;
};
