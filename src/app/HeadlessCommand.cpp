/*
 * Plays a script against the game without a window, and the driver's result becomes the exit code.
 * The script is opened first, so an unreadable one returns 2 before a server or a platform is
 * started.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "GameServer.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/GameHooks.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"

namespace app {

int runHeadless(const Options& options) {
    std::ifstream file;
    if (options.script != "-") {
        // Opening a folder as a stream can succeed on some systems and fail only on reading, so it
        // is ruled out beforehand; the error code keeps the test from throwing.
        std::error_code ignored;
        if (std::filesystem::is_directory(options.script, ignored)) {
            std::cerr << "kabemi: the script " << options.script << " is a folder, not a file\n";
            return 2;
        }
        file.open(options.script);
        if (!file) {
            std::cerr << "kabemi: cannot read the script " << options.script << "\n";
            return 2;
        }
    }
    std::istream& script = options.script == "-" ? std::cin : file;

    GameServer server = GameServer::choose(options, dataFolder(options));
    platform::HeadlessPlatform platform({
        .device = options.device,
        .dataDir = dataFolder(options),
        .language = options.lang ? *options.lang : platform::environmentLanguage(),
    });
    std::unique_ptr<platform::GameHooks> game = createGame(platform.services(), server.domain());
    platform::ScriptDriver driver(platform, game.get());
    int code = driver.run(script, options.script == "-" ? "<stdin>" : options.script, std::cerr);
    // The game was made with the platform's services, so it goes while the platform still exists.
    game.reset();
    return code;
}

}  // namespace app
