#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace platform {
class GameHooks;
struct Services;
}  // namespace platform

namespace app {

// Everything the command line can say; each mode reads the fields it needs.
struct Options {
    bool help = false;
    bool headless = false;
    std::string script;          // --script FILE, "-" for standard input
    std::string device = "desktop";
    std::optional<std::string> lang;
    std::optional<std::string> dataDir;
    std::optional<std::string> serverUrl;
    bool noServer = false;
    std::optional<std::string> previewSymbol;
    std::string out;
    int frame = 1;
    std::optional<int> windowFrames;  // --frames N: close the window after N drawn frames
    bool untilTitle = false;          // --until-title: close the window once the title is drawn
    double scale = 1.0;
    bool checkAssets = false;
    bool printSave = false;
};

// Where saves are kept: --data-dir, or the platform's private storage.
inline std::filesystem::path dataFolder(const Options& options) {
    return options.dataDir ? std::filesystem::path(*options.dataDir) : platform::Files::defaultPrivateStorageDir();
}

// Each mode lives in a file of its own and returns the process's exit code.
int runWindow(const Options& options);
int runHeadless(const Options& options);
int runPreview(const Options& options);
int runCheckAssets(const Options& options);
int runPrintSave(const Options& options);

// Where the game is made: the root with its whole start-up, talking to the server at
// `serverDomain` ("host:port", empty for none; see GameServer). The hooks own the game.
std::unique_ptr<platform::GameHooks> createGame(platform::Services& services, const std::string& serverDomain);

// "host:port" of a server address "http://host:port" (a trailing "/" allowed); nothing for any
// other form.
std::optional<std::string> serverDomain(const std::string& url);

}  // namespace app
