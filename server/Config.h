#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// What an ad page shows: colours are six hexadecimal digits without "#".
struct Creative {
    std::string id;
    std::string title;
    std::string text;
    std::string background;
    std::string textColor;
    std::string accent;
    std::string landingText;
};

struct WallApp {
    std::string id;
    std::string name;
    std::string text;
    std::string color;
};

// Per-endpoint misbehaviour used to exercise the game's failure handling.
struct Fault {
    std::string errorTitle;  // non-empty: answer an error page with this title
    int delayMs = 0;
    bool empty = false;       // answer 200 with no body (the request is still handled)
    bool closeEarly = false;  // drop the connection in the middle of the answer
};

struct BrowserPageTexts {
    std::string reviewTitle;
    std::string reviewText;
    std::string lineFriendTitle;
    std::string lineFriendText;
    std::string landingTitle;
    std::string landingText;
};

// What one connection may send and how long it may take. A request line, a header line or a
// header block past its limit is refused (414, 431, 431), as is a body past its own (413).
struct HttpLimits {
    std::size_t requestLineBytes = 8192;
    std::size_t headerLineBytes = 8192;
    std::size_t headerBlockBytes = 32768;
    std::size_t bodyBytes = 65536;
    int headerTimeoutMs = 10000;  // from a request's first byte to the end of its headers
    int idleTimeoutMs = 60000;    // a connection with no request under way
};

struct Config {
    int appId = 0;
    std::string prefix;
    std::string appName;
    std::string publicUrl;
    std::string contact;
    std::string adminToken;
    std::string listen = "127.0.0.1";     // the address to listen on
    std::string database;                 // empty: SQLite in the data folder; else a postgresql:// address
    int keepAdLoadsDays = 30;             // older ad loads are folded into daily counts
    std::size_t maxBacklogRows = 100000;  // past this many unwritten rows, every answer waits for its row
    std::size_t maxQueryBytes = 0;
    std::size_t threads = 0;  // 0: one per core, less one for the record writer
    HttpLimits http;
    std::vector<Creative> creatives;
    Creative houseAd;
    std::string wallTitle;
    std::vector<WallApp> wallApps;
    // The 48 video network names with their values, in answer order.
    std::vector<std::pair<std::string, std::string>> videoSettings;
    std::vector<std::string> blockList;
    std::string movieUrl;
    BrowserPageTexts pages;
    std::map<std::string, Fault, std::less<>> faults;
};

// The built-in configuration with `overridesYaml` laid over it (maps merge key by key, any
// other value replaces). Empty text gives the built-in configuration alone. On failure the
// result is empty and `error` says why.
std::optional<Config> loadConfig(std::string_view overridesYaml, std::string& error);
std::optional<Config> loadConfigFile(const std::filesystem::path& file, std::string& error);

// The game refuses an ad page whose title is empty or holds "404", "Not" or "ページが".
bool gameAcceptsTitle(std::string_view title);

// The built-in YAML text, compiled in from default-config.yaml.
std::string_view defaultConfigYaml();

}  // namespace server
