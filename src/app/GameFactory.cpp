/*
 * Puts the game together: one setup carries the server address, used for both domains, and the
 * functions that supply the adverts, video rewards and scenes.
 */
#include "Commands.h"
#include "RunningGame.h"
#include "common/GameAdverts.h"
#include "common/RegistScenes.h"

namespace app {

std::unique_ptr<platform::GameHooks> createGame(platform::Services& services, const std::string& serverDomain) {
    MainSetup setup;
    setup.domain = serverDomain;
    setup.push_domain = serverDomain;
    setup.makeAdManager = makeGameAdManager;
    setup.makeVideoRewards = makeGameVideoRewards;
    setup.registerScenes = registGameScenes;
    return std::make_unique<RunningGame>(services, std::move(setup));
}

}  // namespace app
