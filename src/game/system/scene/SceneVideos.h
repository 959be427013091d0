#pragma once

#include <functional>

// What the application shell asks of the video-ad mediation: interstitial videos and the
// suspend handling's cancellations. Without a mediation the shell plays no video.
class SceneVideos {
public:
    virtual ~SceneVideos() = default;

    virtual bool isVideoPlaying() const = 0;
    virtual bool isAdAvailable_Inter() const = 0;
    // Plays an interstitial video; `ended` is called when it closes. False when none could play.
    virtual bool playAd_Inter(std::function<void(bool)> ended) = 0;
    // Cancels every pending video-advert event (before the app quits itself).
    virtual void _all_event_cancel() = 0;
    // The settings fetcher resumes (`_fukki` of `videoNG`).
    virtual void videoNGFukki() = 0;
};
