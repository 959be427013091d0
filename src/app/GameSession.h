#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Main.h"
#include "platform/GameHooks.h"

namespace server {
class Server;
}

namespace app {

// The game as the window and the driver run it: the root with its whole start-up, and the
// application server started with it (when the game brings its own). Answers the driver's
// questions from the root.
class GameSession : public platform::GameHooks {
public:
    // `server` is already listening, or null when the game uses another server or none.
    GameSession(platform::Services& services, MainSetup setup, std::unique_ptr<server::Server> server);
    ~GameSession() override;

    Main& root() { return *root_; }

    std::string sceneName() const override;
    std::string popupName() const override;
    std::optional<std::string> storeValue(const std::string& key) const override;
    nlohmann::json state() const override;

private:
    // Declared first, so that it goes after the game that calls it.
    std::unique_ptr<server::Server> server_;
    std::unique_ptr<Main> root_;
};

}  // namespace app
