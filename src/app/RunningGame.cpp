/*
 * Answers questions about the game by reading the root at each call, with no copy of its own that
 * could go stale. state() gathers the single answers, the store, the domain and the adverts into
 * one JSON object. The scene controller, the store and the advert objects may be null and are
 * tested first, so a question asked without them gets an empty or false answer.
 */
#include "RunningGame.h"

#include "Popup/BasePopup.h"
#include "common/BaseScene.h"
#include "platform/TreeDump.h"
#include "system/ads/Ad.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"
#include "system/scene/SceneVideos.h"
#include "system/store/MySqlLite.h"
#include "system/store/StoreJson.h"

namespace app {

namespace {

// What the adverts show: the store-review gate, the full-screen ones, the two banners showing
// their pages, a video playing.
nlohmann::json advertsState(const Main& root) {
    // A missing advert manager, banner or video object counts as not showing, so its key is still
    // present, with false.
    const SceneAds* ads = root.adManager.get();
    auto showing = [](const Ad* banner) { return banner && banner->is_start(); };
    return {{"sinsaCheck", root.sinsaCheck()},
            {"interstitial", ads && ads->_is_disp_interAdMC()},
            {"houseAd", ads && ads->_is_disp_jishaZengamen()},
            {"footer", showing(root.ad_fotter)},
            {"rectangle", showing(root.ad_rectan_540)},
            {"videoPlaying", root.videoRewards && root.videoRewards->isVideoPlaying()}};
}

}  // namespace

RunningGame::RunningGame(platform::Services& services, MainSetup setup)
    : root_(std::make_unique<Main>(services, std::move(setup))) {}

RunningGame::~RunningGame() = default;

std::string RunningGame::sceneName() const {
    if (!root_->sceneController) return {};
    return root_->sceneController->getStartClass().name();
}

std::string RunningGame::popupName() const {
    // The shared pointer keeps the scene alive while the raw popup pointer taken from it is in
    // use.
    std::shared_ptr<BaseScene> scene = root_->sceneController ? root_->sceneController->getStartScene() : nullptr;
    const BasePopup* popup = scene ? scene->openPopup() : nullptr;
    return popup ? platform::className(*popup) : std::string();
}

std::optional<std::string> RunningGame::storeValue(const std::string& key) const {
    // A missing store and a missing key give the same answer, nothing.
    if (!root_->so || !root_->so->data.has(key)) return std::nullopt;
    return root_->so->data.get(key).toText();
}

nlohmann::json RunningGame::state() const {
    // Without a store this is an empty object, not null, so a reader can look up keys in the same
    // way.
    nlohmann::json store = root_->so ? StoreJson::keys(root_->so->data) : nlohmann::json::object();
    bool changing = root_->sceneController && root_->sceneController->changing();
    return {{"scene", sceneName()},
            {"popup", popupName()},
            {"store", store},
            {"changing", changing},
            {"suspended", root_->chudanFlg != 0},
            {"domain", root_->domain},
            {"adverts", advertsState(*root_)}};
}

}  // namespace app
