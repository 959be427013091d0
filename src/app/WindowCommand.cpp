#include <future>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "GameServer.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/GameHooks.h"
#include "platform/Services.h"
#include "platform/WindowPlatform.h"
#include "runtime/Cast.h"
#include "runtime/Stage.h"
#include "runtime/library/Library.h"

namespace app {

namespace {

// The window closes as if the player closed it, once the frame of that number has run (it is
// still drawn).
void closeAfter(int frames, platform::Services& services) {
    services.stage.addEventListener(rt::EventType::EnterFrame, [&services, left = frames](rt::Event&) mutable {
        if (--left == 0) {
            services.frameLoop.emitExiting();
            services.frameLoop.quit(0);
        }
    });
}

// The window closes as if the player closed it on the first frame that shows the title screen
// started and the transition into it gone (that frame is still drawn).
void closeAtTitle(const platform::GameHooks& game, platform::Services& services) {
    services.stage.addEventListener(rt::EventType::EnterFrame, [&game, &services](rt::Event&) {
        auto root = rt::as<rt::DisplayObjectContainer>(services.stage.getChildByName("Main"));
        if (game.sceneName() != "TitleScene" || !root || root->getChildByName("Loading")) return;
        services.frameLoop.emitExiting();
        services.frameLoop.quit(0);
    });
}

}  // namespace

int runWindow(const Options& options) {
    // The clip library is read while the window and its renderer come up: each takes a good part
    // of the start. Nothing else touches the library until the game is made.
    std::future<void> library = std::async(std::launch::async, [] {
        rt::Library::shared().loadInstalled(platform::WindowOptions{}.installedDir);
    });
    std::string error;
    std::unique_ptr<platform::WindowPlatform> window = platform::WindowPlatform::open(
        {
            .device = options.device,
            .language = options.lang ? *options.lang : platform::environmentLanguage(),
            .dataDir = dataFolder(options),
        },
        error);
    if (!window) {
        std::cerr << "kabemi: " << error << "; to run without a window: kabemi --headless --script FILE\n";
        return 1;
    }
    GameServer server = GameServer::choose(options, dataFolder(options));
    library.get();
    std::unique_ptr<platform::GameHooks> game = createGame(window->services(), server.domain());
    if (options.windowFrames) closeAfter(*options.windowFrames, window->services());
    if (options.untilTitle) closeAtTitle(*game, window->services());
    int code = window->run();
    // The game, then the window with its connections to the server, then the server.
    game.reset();
    window.reset();
    return code;
}

}  // namespace app
