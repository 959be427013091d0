#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ObjectPath.h"

namespace platform {

class GameHooks;
class HeadlessPlatform;

// Runs a driver script against a headless platform: one command a line, "#" starts a comment.
// The commands (docs/driver.md has them all): frames, tap, press, move, release, drag, until,
// expect (visible / hidden / absent / scene / store), screenshot, tree, state, suspend, resume,
// advance, dismiss, quit. The first command that fails ends the run with a message naming its line.
class ScriptDriver {
public:
    // `game` may be null while no game is loaded; `state` and `expect scene|store` then fail.
    ScriptDriver(HeadlessPlatform& platform, const GameHooks* game);

    // The process's exit code: 0 when every command succeeded (or `quit` was reached), 1 at the
    // first failure (its message goes to `errors`), the game's own code when it quits itself.
    int run(std::istream& script, const std::string& scriptName, std::ostream& errors);

    // One command line; the failure's message, or nothing when it succeeded.
    std::optional<std::string> execute(const std::string& line);

    // Set once `quit` ran or the game asked to quit.
    std::optional<int> finished() const { return finished_; }

private:
    class Commands;

    HeadlessPlatform& platform_;
    const GameHooks* game_;
    std::optional<int> finished_;
    // Standing dismissals, each with the number of taps it made.
    std::vector<std::pair<ObjectPath, int>> dismissals_;
};

}  // namespace platform
