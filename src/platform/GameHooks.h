#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// What the headless driver asks of a running game (`expect scene`, `expect store`, `state`).
// The game implements it and hands it over when it is created; the platform knows nothing else
// of the game.
class GameHooks {
public:
    virtual ~GameHooks() = default;
    // The running scene's class name ("TitleScene"), empty while none runs.
    virtual std::string sceneName() const = 0;
    // The open popup's class name, empty when none is open.
    virtual std::string popupName() const = 0;
    // A store key's value as text; nothing when the key is absent.
    virtual std::optional<std::string> storeValue(const std::string& key) const = 0;
    // Everything `state FILE` writes: at least "scene", "popup" and "store" (an object of keys).
    virtual nlohmann::json state() const = 0;
};

}  // namespace platform
