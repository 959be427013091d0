#include "RunningGame.h"

#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"
#include "system/store/StoreJson.h"

namespace app {

RunningGame::RunningGame(platform::Services& services, MainSetup setup)
    : root_(std::make_unique<Main>(services, std::move(setup))) {}

RunningGame::~RunningGame() = default;

std::string RunningGame::sceneName() const {
    if (!root_->sceneController) return {};
    return root_->sceneController->getStartClass().name();
}

// Popups are not part of the game yet: none is ever open.
std::string RunningGame::popupName() const { return {}; }

std::optional<std::string> RunningGame::storeValue(const std::string& key) const {
    if (!root_->so || !root_->so->data.has(key)) return std::nullopt;
    return root_->so->data.get(key).toText();
}

nlohmann::json RunningGame::state() const {
    nlohmann::json store = root_->so ? StoreJson::keys(root_->so->data) : nlohmann::json::object();
    bool changing = root_->sceneController && root_->sceneController->changing();
    return {{"scene", sceneName()},
            {"popup", popupName()},
            {"store", store},
            {"changing", changing},
            {"suspended", root_->chudanFlg != 0},
            {"domain", root_->domain}};
}

}  // namespace app
