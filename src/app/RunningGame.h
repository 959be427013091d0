#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Main.h"
#include "platform/GameHooks.h"

namespace app {

// The game as the window and the driver run it: the root with its whole start-up. Answers the
// driver's questions from the root.
class RunningGame : public platform::GameHooks {
public:
    RunningGame(platform::Services& services, MainSetup setup);
    ~RunningGame() override;

    Main& root() { return *root_; }

    std::string sceneName() const override;
    std::string popupName() const override;
    std::optional<std::string> storeValue(const std::string& key) const override;
    nlohmann::json state() const override;

private:
    std::unique_ptr<Main> root_;
};

}  // namespace app
