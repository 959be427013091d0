/*
 * Builds the ad manager, which the caller owns, and the video rewards, which are the single
 * getInstance object and need the manager to be in the root already.
 */
#include "common/GameAdverts.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "lib/VideoRewardsPlus.h"
#include "system/ads/AdManager.h"

std::unique_ptr<SceneAds> makeGameAdManager(Main& root) {
    return std::make_unique<AdManager>(root, MyUtil::serverUrl(root.domain, ""), root.appID, root.appPrefix, root.vNo);
}

SceneVideos* makeGameVideoRewards(Main& root) {
    if (!root.adManager) return nullptr;
    VideoRewardsPlus* videos = VideoRewardsPlus::getInstance();
    videos->create(root, *root.adManager);
    return videos;
}
