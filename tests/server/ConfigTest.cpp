/*
 * Checks which settings the server accepts and what it makes of them. Most tests give loadConfig a
 * piece of YAML, which is laid over the built-in configuration; the result is either a complete
 * config or nothing, with the reason in `error`. Empty input yields the built-in values alone. The
 * last test starts a server instead, because an unknown fault path is refused at that stage.
 */
#include "ServerHarness.h"

#include "server/Config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

using server::loadConfig;

TEST(ServerGameTitleRule, RefusesWhatTheGameRefuses) {
    struct Case {
        const char* title;
        bool accepted;
    };
    // The refused texts count wherever they stand, as "Error 404" and the longer Japanese title
    // show. Fragments of them pass: "40 4" has its digits apart, and "ページ" is only the beginning
    // of the refused phrase.
    const Case cases[] = {
        {"", false},
        {"404 Not Found", false},
        {"Error 404", false},
        {"Not Found", false},
        {"Page Not Available", false},
        {"ページが見つかりません", false},
        {"このページが見つかりません", false},
        {"夜の謎解きシリーズ | footer ad", true},
        {"not found", true},  // the game's test is case-sensitive
        {"40 4", true},
        {"ページ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(server::gameAcceptsTitle(c.title), c.accepted) << c.title;
}

TEST(ServerConfig, BuiltInConfigurationLoads) {
    std::string error;
    const auto config = loadConfig({}, error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->appId, 142);
    EXPECT_EQ(config->prefix, "kabemi");
    EXPECT_GE(config->creatives.size(), 2u);
    EXPECT_FALSE(config->wallApps.empty());
    EXPECT_FALSE(config->blockList.empty());
    EXPECT_TRUE(config->faults.empty());
    EXPECT_TRUE(config->adminToken.empty());
    // The built-in creatives have to pass the same title rule that configured ones are held to.
    for (const auto& c : config->creatives) EXPECT_TRUE(server::gameAcceptsTitle(c.title)) << c.id;
}

TEST(ServerConfig, VideoSettingsHoldTheFortyEightNames) {
    std::string error;
    const auto config = loadConfig({}, error);
    ASSERT_TRUE(config) << error;
    // The set drops repeated names, so finding 48 in both the set and the list proves that no name
    // occurs twice. The loops below then spell them out: 4 networks, 3 fields and 4 tails, such as
    // "vungle_key_ios", make 48.
    std::set<std::string> names;
    for (const auto& [name, value] : config->videoSettings) names.insert(name);
    EXPECT_EQ(names.size(), 48u);
    EXPECT_EQ(config->videoSettings.size(), 48u);
    for (const char* network : {"vungle", "maio", "nend", "admob"}) {
        for (const char* field : {"key", "zone", "per"}) {
            for (const char* tail : {"_ios", "_and", "_ios_inter", "_and_inter"}) {
                const std::string name = std::string(network) + "_" + field + tail;
                EXPECT_TRUE(names.count(name)) << name;
            }
        }
    }
}

TEST(ServerConfig, OverridesMergeIntoTheBuiltInValues) {
    std::string error;
    // Maps are merged key by key, while a list replaces the built-in one whole: `block_list` ends
    // up with a single entry, but changing `per` for nend leaves its `key` alone.
    const auto config = loadConfig(R"(
app: {id: 7}
block_list: [only-this]
video:
  and:
    reward:
      nend: {per: "12.9"}
faults:
  /api_v1/ad_ng_list.php: {empty: true, delay_ms: 20}
)",
                                   error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->appId, 7);
    EXPECT_EQ(config->prefix, "kabemi");  // kept from the built-in text
    EXPECT_EQ(config->blockList, std::vector<std::string>{"only-this"});
    // The settings are a sequence of name and value pairs, so the lookup walks through them;
    // "absent" makes a missing name show up as such in a failed comparison.
    const auto value = [&](const std::string& name) {
        for (const auto& [n, v] : config->videoSettings) {
            if (n == name) return v;
        }
        return std::string("absent");
    };
    EXPECT_EQ(value("nend_per_and"), "12.9");
    EXPECT_EQ(value("nend_key_and"), "sim-nend-and");  // the rest of the slot stays
    ASSERT_EQ(config->faults.count("/api_v1/ad_ng_list.php"), 1u);
    EXPECT_TRUE(config->faults.at("/api_v1/ad_ng_list.php").empty);
    EXPECT_EQ(config->faults.at("/api_v1/ad_ng_list.php").delayMs, 20);
}

TEST(ServerConfig, RefusesBrokenSettings) {
    const char* broken[] = {
        "app: {prefix: ../etc}",
        "app: {id: many}",
        "creatives: []",
        "creatives: [{id: x, title: 404 Not Found, background: FFFFFF, text_color: '000000', accent: '111111'}]",
        "creatives: [{id: x, title: ok, background: white, text_color: '000000', accent: '111111'}]",
        "creatives: [{id: 'a b', title: ok, background: FFFFFF, text_color: '000000', accent: '111111'}]",
        "wall: {title: ページが無い}",
        "video: {windows: {}}",
        "block_list: [\"two\\r\\nlines\"]",
        "faults: {/x: {delay_ms: 600000}}",
        "faults: {/x: {empty: maybe}}",
        "limits: {max_query_bytes: 1}",
        "limits: {max_query_bytes: 9000}",  // past the request line it travels in
        "limits: {threads: -1}",
        "limits: {header_timeout_ms: 0}",
        "records: {keep_ad_loads_days: 0}",
        "listen: \"\"",
        "listen: example.com",
        "- a list",
        "app: [unclosed",
    };
    for (const char* text : broken) {
        // A new string for each text, so that a message left by the previous one can't satisfy the
        // check that a refusal explains itself.
        std::string error;
        EXPECT_FALSE(loadConfig(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ServerConfig, LoadsAFileAndNamesItInErrors) {
    TempDir dir;
    const auto file = dir.path() / "server.yaml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << "admin: {token: from-the-file}\n";
    std::string error;
    const auto config = server::loadConfigFile(file, error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->adminToken, "from-the-file");

    // Opening the file again without append mode discards the token line, so the negative id is
    // all that is left in it.
    std::ofstream(file) << "app: {id: -3}\n";
    EXPECT_FALSE(server::loadConfigFile(file, error));
    EXPECT_NE(error.find("server.yaml"), std::string::npos);
    EXPECT_FALSE(server::loadConfigFile(dir.path() / "missing.yaml", error));
}

TEST(ServerConfig, AFaultOnAnUnknownPathStopsTheStart) {
    const std::string error = server_test::startError("faults: {/no/such/page.php: {empty: true}}");
    EXPECT_NE(error.find("/no/such/page.php"), std::string::npos) << error;
}

}  // namespace
