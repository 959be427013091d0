#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Listeners.h"
#include "system/scene/SceneVideos.h"

namespace platform {
class NendVideo;
class Timer;
class VideoNetworks;
}  // namespace platform
class Main;
class SceneAds;
class VideoRewardID;

// The one way the game plays full-screen video ads: reward plays for the hint popup and
// interstitial plays between scenes, over four networks picked by a weighted draw with
// fallbacks. The server's settings (VideoRewardID) set the networks up.
class VideoRewardsPlus : public SceneVideos {
public:
    static constexpr int PriorityVungleNum = 1;
    static constexpr int PriorityMaioNum = 2;
    static constexpr int PriorityNendNum = 3;
    static constexpr int PriorityAdmobNum = 4;
    static constexpr int VIDEO_LENGTH = 4;
    static constexpr int ADMOB_SETUP_DELAY_MS = 4000;

    static VideoRewardsPlus* getInstance();
    // The root lets the mediation go when it ends.
    static void releaseInstance();

    ~VideoRewardsPlus() override;
    VideoRewardsPlus(const VideoRewardsPlus&) = delete;
    VideoRewardsPlus& operator=(const VideoRewardsPlus&) = delete;

    // Remembers the root and its ad manager (which suspends the game around each play) and starts
    // the settings request.
    bool create(Main& root, SceneAds& adManager);
    bool isCreated() const;
    bool isAdAvailable() const override;
    bool isAdAvailable_Inter() const override;
    bool playAd(std::function<void(bool)> onViewed) override;
    bool playAd_Inter(std::function<void(bool)> onViewed) override;
    bool isVideoPlaying() const override { return _isVideoPlaying; }
    bool inPlayingVideo() const { return _isVideoPlaying; }
    bool isVideoFinished() const { return _isVideoFinished; }
    void addEventListenerPlayable(std::function<void()> fn) { onAdPlayableFunction = std::move(fn); }
    void addEventListenerStarted(std::function<void()> fn) { onAdStartedFunction = std::move(fn); }
    void removeAllEventListener();
    void _all_event_cancel() override;
    void videoNGFukki() override;

    using Keys = const std::string&;
    void createVungle(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter);
    void createMaio(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter);
    void createNend(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter);
    void createAdmob(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter);

    // The candidate order of a play of the kind in playDotti (uses up one bag entry).
    std::vector<int> randGet();

    int vungle_use = 0, vungle_use_inter = 0, priority_vungle_per = -1, priority_vungle_per_inter = -1;
    int maio_use = 0, maio_use_inter = 0, priority_maio_per = -1, priority_maio_per_inter = -1;
    int nend_use = 0, nend_use_inter = 0, priority_nend_per = -1, priority_nend_per_inter = -1;
    int admob_use = 0, admob_use_inter = 0, priority_admob_per = -1, priority_admob_per_inter = -1;
    std::string vungle_zone, vungle_zone_inter, maio_zone, maio_zone_inter;
    std::string nend_zone, nend_zone_inter, admob_zone, admob_zone_inter;
    bool isVungleCreated = false, isMaioCreated = false, isNendCreated = false, isNendCreated_inter = false,
         isAdmobCreated = false;
    std::string admobRewardsBannerKey, admobInterBannerKey;

    int playDotti = 0;
    bool _isVideoPlaying = false;
    bool _isVideoFinished = false;
    bool isComplete = false;
    bool isMaioEndView = false, isNendEndView = false, isAdmobEndView = false;
    std::function<void(bool)> onAdViewedFunction;
    std::function<void()> onAdPlayableFunction, onAdStartedFunction, onAdCanceledFunction;
    std::vector<int> isPlayPriority, isPlayPriority_inter;
    bool isTestMode = false;
    std::unique_ptr<VideoRewardID> videoNG;

private:
    VideoRewardsPlus() = default;

    // Percentages of the kind, by network number (index 0 unused).
    std::array<int, VIDEO_LENGTH + 1> percentages(int kind) const;
    static void shuffle(std::vector<int>& list);
    static void randSet(std::vector<int>& bag, const std::array<int, VIDEO_LENGTH + 1>& per);
    static std::vector<int> normalRandGet(const std::array<int, VIDEO_LENGTH + 1>& per);
    bool play(int kind, std::function<void(bool)> onViewed);
    bool ready(int network, int kind) const;
    void show(int network);
    void callBack(bool earned);
    void onAdFinished();
    void setUpAdmob();
    void onVungleViewed(double watched, double length);
    void onVungleFinished(bool clicked);
    void onNendClosed();
    void onAdmobClosed();
    // Every handler of ours leaves the networks, which outlive us.
    void detachAll();

    Main* root_ = nullptr;
    SceneAds* adManager_ = nullptr;
    platform::VideoNetworks* networks_ = nullptr;
    std::unique_ptr<platform::NendVideo> nendVideo;
    std::unique_ptr<platform::NendVideo> nendVideo_inter;
    std::shared_ptr<platform::Timer> admobTimer_;
    platform::ListenerId vungleFinished_ = 0, nendClosed_ = 0;
    std::vector<platform::ListenerId> listeners_;
};
