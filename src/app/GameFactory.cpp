#include "Commands.h"
#include "GameScene.h"
#include "GameSession.h"
#include "system/scene/SceneController.h"

namespace app {

std::unique_ptr<platform::GameHooks> createGame(platform::Services& services, const std::string& serverDomain) {
    MainSetup setup;
    setup.domain = serverDomain;
    setup.push_domain = serverDomain;
    setup.registerScenes = [](SceneController& controller) {
        controller.registScence(SceneKind::of<GameScene>(GameScene::SCENE_NAME));
    };
    return std::make_unique<GameSession>(services, std::move(setup));
}

}  // namespace app
