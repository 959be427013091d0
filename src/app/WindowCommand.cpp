#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/GameHooks.h"
#include "platform/WindowPlatform.h"

namespace app {

int runWindow(const Options& options) {
    std::string error;
    std::unique_ptr<platform::WindowPlatform> window = platform::WindowPlatform::open(
        {
            .device = options.device,
            .language = options.lang ? *options.lang : platform::environmentLanguage(),
            .dataDir = options.dataDir ? std::filesystem::path(*options.dataDir) : platform::Files::defaultPrivateStorageDir(),
        },
        error);
    if (!window) {
        std::cerr << "kabemi: " << error << "; to run without a window: kabemi --headless --script FILE\n";
        return 1;
    }
    std::unique_ptr<platform::GameHooks> game = createGame(window->services(), options);
    int code = window->run();
    game.reset();
    return code;
}

}  // namespace app
