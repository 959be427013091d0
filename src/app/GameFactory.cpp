/*
 * Returns null for every call, so callers must accept having no game.
 */
#include "Commands.h"
#include "platform/GameHooks.h"

namespace app {

std::unique_ptr<platform::GameHooks> createGame(platform::Services&) { return nullptr; }

}  // namespace app
