#pragma once

#include <memory>
#include <optional>
#include <string>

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
    double scale = 1.0;
    bool checkAssets = false;
    bool printSave = false;
};

// Each mode lives in a file of its own and returns the process's exit code.
int runWindow(const Options& options);
int runHeadless(const Options& options);
int runPreview(const Options& options);
int runCheckAssets(const Options& options);
int runPrintSave(const Options& options);

// Where the game is made: the root with its start-up, and the application server the options
// choose (the built-in one by default, --server URL, or none with --no-server). The hooks own both.
std::unique_ptr<platform::GameHooks> createGame(platform::Services& services, const Options& options);

// "host:port" of a server address "http://host:port" (a trailing "/" allowed); nothing for any
// other form.
std::optional<std::string> serverDomain(const std::string& url);

}  // namespace app
