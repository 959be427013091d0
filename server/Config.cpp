/*
 * Turns YAML text into a checked Config. loadConfigFile reads a file and hands its text to
 * loadConfig, which parses the built-in YAML and the overrides, joins them with merged and passes
 * the resulting tree to decode. decode walks that tree through small readers that check type,
 * range and characters, and a failed check throws a ConfigError. loadConfig catches this together
 * with yaml-cpp's own exceptions and returns a message and an empty result, so a caller never
 * holds a half-filled Config.
 */
#include "Config.h"

#include <boost/asio/ip/address.hpp>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {
namespace {

// A configuration mistake, with the key it concerns; caught in loadConfig.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Recurses where both sides are maps: {a: 1, b: 2} with {b: 3, c: 4} over it gives {a: 1, b: 3, c:
// 4}. A list replaces the base list whole, and a null leaves the base value standing, so a setting
// is blanked with an empty text, not with null. The clones matter because yaml-cpp nodes are
// handles to shared data: writing into an uncloned result would change base.
YAML::Node merged(const YAML::Node& base, const YAML::Node& over) {
    if (!over.IsDefined() || over.IsNull()) return YAML::Clone(base);
    if (!base.IsDefined() || !base.IsMap() || !over.IsMap()) return YAML::Clone(over);
    YAML::Node result = YAML::Clone(base);
    for (const auto& entry : over) {
        const auto key = entry.first.as<std::string>();
        result[key] = merged(base[key], entry.second);
    }
    return result;
}

// Missing, null and empty all come back as an empty string. Numbers are scalars too, so an
// unquoted 000000 keeps its zeros as text.
std::string text(const YAML::Node& node, const std::string& key) {
    const YAML::Node value = node[key];
    if (!value.IsDefined() || value.IsNull()) return {};
    if (!value.IsScalar()) throw ConfigError(key + " must be a text");
    return value.as<std::string>();
}

std::string requiredText(const YAML::Node& node, const std::string& key) {
    std::string value = text(node, key);
    if (value.empty()) throw ConfigError(key + " must not be empty");
    return value;
}

// The bounds are inclusive, and a missing key is an error here, unlike in text and flag. decode
// relies on the upper bounds when it narrows the result to int.
long long integer(const YAML::Node& node, const std::string& key, long long min, long long max) {
    const YAML::Node value = node[key];
    long long number = 0;
    if (!value.IsScalar() || !YAML::convert<long long>::decode(value, number) || number < min || number > max) {
        throw ConfigError(key + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return number;
}

// Missing or null means off. yaml-cpp's decoder also takes yes/no and on/off.
bool flag(const YAML::Node& node, const std::string& key) {
    const YAML::Node value = node[key];
    if (!value.IsDefined() || value.IsNull()) return false;
    bool on = false;
    if (!value.IsScalar() || !YAML::convert<bool>::decode(value, on)) {
        throw ConfigError(key + " must be true or false");
    }
    return on;
}

bool allOf(std::string_view s, bool (*accept)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), accept); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isIdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// A quoted "#ff0000" fails for its length; unquoted after a space it begins a YAML comment, so the
// value arrives as null and fails as empty. Html.cpp writes colours into markup unescaped and
// counts on this form.
std::string colour(const YAML::Node& node, const std::string& key) {
    std::string value = requiredText(node, key);
    if (value.size() != 6 || !allOf(value, isHexDigit)) {
        throw ConfigError(key + " must be six hexadecimal digits");
    }
    return value;
}

std::string identifier(const YAML::Node& node, const std::string& key) {
    std::string value = requiredText(node, key);
    if (!allOf(value, isIdChar)) throw ConfigError(key + " may hold only letters, digits, - and _");
    return value;
}

// IsDefined has to be asked first: Type() throws on the node that a lookup of an absent key
// returns.
YAML::Node section(const YAML::Node& node, const std::string& key, YAML::NodeType::value type) {
    const YAML::Node value = node[key];
    if (!value.IsDefined() || value.Type() != type) throw ConfigError(key + " is missing or malformed");
    return value;
}

Creative creative(const YAML::Node& node) {
    Creative c;
    c.id = identifier(node, "id");
    c.title = requiredText(node, "title");
    if (!gameAcceptsTitle(c.title)) {
        throw ConfigError("the title of creative " + c.id + " would be refused by the game");
    }
    c.text = text(node, "text");
    c.background = colour(node, "background");
    c.textColor = colour(node, "text_color");
    c.accent = colour(node, "accent");
    c.landingText = text(node, "landing_text");
    return c;
}

WallApp wallApp(const YAML::Node& node) {
    // The order must follow WallApp's fields: all four are strings, so a swap would still compile.
    return {identifier(node, "id"), requiredText(node, "name"), text(node, "text"), colour(node, "color")};
}

// Names as the game reads them: network_field_platform, "_inter" for interstitials.
std::vector<std::pair<std::string, std::string>> videoSettings(const YAML::Node& video) {
    static constexpr std::array networks{"vungle", "maio", "nend", "admob"};
    static constexpr std::array fields{"key", "zone", "per"};
    static constexpr std::array platforms{"ios", "and"};
    static constexpr std::array kinds{"reward", "inter"};
    // The loops below look up only the two known names, so a mistyped platform would otherwise be
    // ignored without a word.
    for (const auto& platform : video) {
        const auto name = platform.first.as<std::string>();
        if (name != "ios" && name != "and") throw ConfigError("video: unknown platform " + name);
    }
    std::vector<std::pair<std::string, std::string>> settings;
    // The nesting fixes the answer order: vungle_key_ios, vungle_key_and, vungle_key_ios_inter,
    // vungle_key_and_inter, then vungle_zone_ios, and so on through 4 * 3 * 2 * 2 = 48 names.
    for (const char* network : networks) {
        for (const char* field : fields) {
            for (const char* kind : kinds) {
                for (const char* platform : platforms) {
                    const YAML::Node slot = video[platform][kind][network];
                    std::string name = std::string(network) + "_" + field + "_" + platform;
                    if (std::string_view(kind) == "inter") name += "_inter";
                    const std::string key = slot.IsMap() ? text(slot, "key") : std::string();
                    // A network without a key is off: weight -1 keeps it out of the draw and of
                    // the fallbacks (a blank weight would read as 0 and still be tried).
                    const bool weight = std::string_view(field) == "per";
                    // With an empty key, a per of 30 still gives -1; with a key it gives the
                    // configured text 30, not checked as a number. A slot that is not a map gives
                    // blanks for key and zone.
                    std::string value = weight && key.empty() ? "-1" : slot.IsMap() ? text(slot, field) : std::string();
                    settings.emplace_back(std::move(name), std::move(value));
                }
            }
        }
    }
    return settings;
}

Fault fault(const YAML::Node& node) {
    Fault f;
    f.errorTitle = text(node, "error_title");
    // integer refuses a missing key, so absence is settled here first. A delay_ms present but
    // blank is still an error.
    f.delayMs = node["delay_ms"].IsDefined() ? static_cast<int>(integer(node, "delay_ms", 0, 60000)) : 0;
    f.empty = flag(node, "empty");
    f.closeEarly = flag(node, "close_early");
    return f;
}

Config decode(const YAML::Node& root) {
    Config config;
    const YAML::Node app = section(root, "app", YAML::NodeType::Map);
    config.appId = static_cast<int>(integer(app, "id", 1, 999999));
    config.prefix = requiredText(app, "prefix");
    if (!allOf(config.prefix, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); })) {
        throw ConfigError("app prefix may hold only lower-case letters and digits");
    }
    config.appName = requiredText(app, "name");
    // Trailing slashes are all cut, so "host//" becomes "host" and a path starting with "/" can
    // follow without doubling it.
    config.publicUrl = text(root, "public_url");
    while (!config.publicUrl.empty() && config.publicUrl.back() == '/') config.publicUrl.pop_back();
    config.contact = text(root, "contact");
    const YAML::Node limits = section(root, "limits", YAML::NodeType::Map);
    config.maxQueryBytes = static_cast<std::size_t>(integer(limits, "max_query_bytes", 64, 65536));
    config.threads = static_cast<std::size_t>(integer(limits, "threads", 0, 1024));
    config.http.requestLineBytes = static_cast<std::size_t>(integer(limits, "request_line_bytes", 256, 1 << 20));
    config.http.headerLineBytes = static_cast<std::size_t>(integer(limits, "header_bytes", 256, 1 << 20));
    // HttpConnection narrows this limit to 32 bits and sizes its buffer by the sum with
    // body_bytes; the ceilings keep that sum to 4194304 + 16777216 = 20971520 bytes.
    config.http.headerBlockBytes = static_cast<std::size_t>(integer(limits, "header_block_bytes", 1024, 1 << 22));
    config.http.bodyBytes = static_cast<std::size_t>(integer(limits, "body_bytes", 0, 1 << 24));
    config.http.headerTimeoutMs = static_cast<int>(integer(limits, "header_timeout_ms", 10, 600000));
    config.http.idleTimeoutMs = static_cast<int>(integer(limits, "idle_timeout_ms", 10, 3600000));
    // The query is part of the request line, so a larger query limit could never be reached: the
    // connection would answer 414 first.
    if (config.maxQueryBytes > config.http.requestLineBytes) {
        throw ConfigError("max_query_bytes must not exceed request_line_bytes");
    }
    config.listen = requiredText(root, "listen");
    boost::system::error_code notAnAddress;
    // Only the error code matters; the parsed address is dropped. A host name such as localhost
    // fails here.
    boost::asio::ip::make_address(config.listen, notAnAddress);
    if (notAnAddress) throw ConfigError("listen must be an IP address");
    config.database = text(root, "database");
    const YAML::Node records = section(root, "records", YAML::NodeType::Map);
    config.keepAdLoadsDays = static_cast<int>(integer(records, "keep_ad_loads_days", 1, 36500));
    config.maxBacklogRows = static_cast<std::size_t>(integer(records, "max_unwritten_rows", 1, 100000000));
    config.adminToken = text(section(root, "admin", YAML::NodeType::Map), "token");

    for (const auto& node : section(root, "creatives", YAML::NodeType::Sequence)) {
        config.creatives.push_back(creative(node));
    }
    // merged replaces lists whole, so an override of creatives: [] does reach this point.
    if (config.creatives.empty()) throw ConfigError("creatives must not be empty");
    config.houseAd = creative(section(root, "house_ad", YAML::NodeType::Map));

    const YAML::Node wall = section(root, "wall", YAML::NodeType::Map);
    config.wallTitle = requiredText(wall, "title");
    if (!gameAcceptsTitle(config.wallTitle)) throw ConfigError("the wall title would be refused by the game");
    for (const auto& node : section(wall, "apps", YAML::NodeType::Sequence)) {
        config.wallApps.push_back(wallApp(node));
    }

    config.videoSettings = videoSettings(section(root, "video", YAML::NodeType::Map));
    for (const auto& node : section(root, "block_list", YAML::NodeType::Sequence)) {
        if (!node.IsScalar()) throw ConfigError("block_list entries must be texts");
        const auto entry = node.as<std::string>();
        // The game splits the list at CR LF; an entry holding one would split into two.
        if (entry.find_first_of("\r\n") != std::string::npos) {
            throw ConfigError("block_list entries must be single lines");
        }
        config.blockList.push_back(entry);
    }
    config.movieUrl = text(root, "movie_url");

    const YAML::Node pages = section(root, "pages", YAML::NodeType::Map);
    config.pages = {requiredText(pages, "review_title"),      text(pages, "review_text"),
                    requiredText(pages, "line_friend_title"), text(pages, "line_friend_text"),
                    requiredText(pages, "landing_title"),     text(pages, "landing_text")};

    const YAML::Node faults = root["faults"];
    if (faults.IsDefined() && !faults.IsNull()) {
        if (!faults.IsMap()) throw ConfigError("faults must map paths to faults");
        for (const auto& entry : faults) {
            if (!entry.second.IsMap()) throw ConfigError("faults: each path needs a map of switches");
            config.faults[entry.first.as<std::string>()] = fault(entry.second);
        }
    }
    return config;
}

}  // namespace

// A case-sensitive search for substrings, not words: "Nothing new" and "Area 4045" are refused,
// "not now" passes. creative and decode apply it while loading, so a bad title stops the load.
bool gameAcceptsTitle(std::string_view title) {
    if (title.empty()) return false;
    for (std::string_view refused : {"404", "Not", "ページが"}) {
        if (title.find(refused) != std::string_view::npos) return false;
    }
    return true;
}

std::optional<Config> loadConfig(std::string_view overridesYaml, std::string& error) {
    try {
        const YAML::Node base = YAML::Load(std::string(defaultConfigYaml()));
        const YAML::Node over = YAML::Load(std::string(overridesYaml));
        // Empty text parses to a null node, which merged takes as no override. A list or a bare
        // word at the top would instead replace the whole built-in tree, hence the test.
        if (over.IsDefined() && !over.IsNull() && !over.IsMap()) {
            throw ConfigError("the configuration must be a map of settings");
        }
        return decode(merged(base, over));
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<Config> loadConfigFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this sets the fail bit of text, but str() still returns an empty string,
    // so the built-in configuration loads.
    text << in.rdbuf();
    auto config = loadConfig(text.str(), error);
    if (!config) error = file.string() + ": " + error;
    return config;
}

}  // namespace server
