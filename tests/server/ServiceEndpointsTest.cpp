/*
 * Covers the endpoints that answer with data instead of ad pages: video settings, block list,
 * movie address, install report, push registration and statistics. A test usually starts a server
 * with a small YAML override, requests an endpoint and compares the body, then reads the
 * statistics to see what was counted. The video settings tests also work out how the game would
 * treat the weights it receives. The statistics tests add load from several threads and check when
 * a token is demanded.
 */
#include "ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <map>
#include <set>

namespace {

using server_test::RunningServer;

// Flattens the answer into a map, in which a repeated name would keep only its last value; the
// test of the 48 names therefore looks at the raw pairs. Each call also adds one to the server's
// count of video settings requests.
std::map<std::string, std::string> videoSettings(RunningServer& server) {
    const auto res = server.get("/api_v1/get_reword_ver2.php?app_id=142&xram=31");
    if (!res || res->status != 200) throw std::runtime_error("no video settings");
    std::map<std::string, std::string> settings;
    for (auto& [name, value] : server_test::decodeForm(res->body)) settings[name] = value;
    return settings;
}

TEST(ServerVideoSettings, AnswerTheFortyEightNamesFormEncoded) {
    RunningServer server;
    const auto res = server.get("/api_v1/get_reword_ver2.php?app_id=142&xram=31");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // Form encoding has no room for raw spaces or line breaks, so finding one means that a value
    // was sent unescaped.
    EXPECT_EQ(res->body.find_first_of(" \r\n"), std::string::npos);
    const auto pairs = server_test::decodeForm(res->body);
    std::set<std::string> names;
    for (const auto& [name, value] : pairs) names.insert(name);
    EXPECT_EQ(pairs.size(), 48u);
    // Equal sizes for the list and the set rule out duplicates. The loops below build 4 networks x
    // 3 fields x 4 tails = 48 names, so if all are found there can be no others.
    EXPECT_EQ(names.size(), 48u);
    for (const char* network : {"vungle", "maio", "nend", "admob"}) {
        for (const char* field : {"key", "zone", "per"}) {
            for (const char* tail : {"_ios", "_and", "_ios_inter", "_and_inter"}) {
                EXPECT_TRUE(names.count(std::string(network) + "_" + field + tail)) << network << field << tail;
            }
        }
    }
    EXPECT_EQ(server.stats()["video_settings_requests"], 1);
}

// The game's draw (weights ÷ 5 into a bag, then a fallback order) has four roads; each
// platform and kind of the built-in settings takes one.
TEST(ServerVideoSettings, BuiltInWeightsReachEveryRoadOfTheDraw) {
    RunningServer server;
    const auto s = videoSettings(server);
    // Gives the four weights in the fixed order vungle, maio, nend, admob, with -1 for a network
    // that cannot be used. The checks below rely on this order: index 0 is vungle.
    const auto weights = [&](const std::string& tail, bool interstitial) {
        std::vector<int> w;
        for (const char* network : {"vungle", "maio", "nend", "admob"}) {
            const std::string key = s.at(std::string(network) + "_key" + tail);
            // maio never serves interstitials, and a network without a key is not configured.
            const bool configured = !key.empty() && !(interstitial && std::string(network) == "maio");
            w.push_back(configured ? std::stoi(s.at(std::string(network) + "_per" + tail)) : -1);
        }
        return w;
    };
    // What remains after one network is drawn, which is the set the fallback order is built from.
    const auto othersOf = [](const std::vector<int>& w, std::size_t drawn) {
        std::vector<int> others;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (i != drawn) others.push_back(w[i]);
        }
        return others;
    };
    const auto bagFilled = [](const std::vector<int>& w) {
        // Weights are divided by 5 to fill the bag, so a weight of 4 adds nothing and at least one
        // network must reach 5.
        return std::any_of(w.begin(), w.end(), [](int x) { return x >= 5; });
    };

    // Android rewards: distinct weights, one heaviest other network after every draw.
    const auto andReward = weights("_and", false);
    ASSERT_TRUE(bagFilled(andReward));
    for (std::size_t d = 0; d < 4; ++d) {
        auto others = othersOf(andReward, d);
        // Sorting through reverse iterators puts the largest weight first.
        std::sort(others.rbegin(), others.rend());
        // A strict comparison for each possible draw: the next network is then settled by weight
        // alone, never by a tie.
        EXPECT_GT(others[0], others[1]) << d;
    }
    // Android interstitials: a drawn Vungle leaves a tie for the heaviest among the others.
    const auto andInter = weights("_and_inter", true);
    ASSERT_TRUE(bagFilled(andInter));
    // Index 0 takes vungle out, the one draw this case is about.
    auto others = othersOf(andInter, 0);
    std::sort(others.rbegin(), others.rend());
    EXPECT_GT(others[0], 0);
    EXPECT_EQ(others[0], others[1]);
    // The tie must be between exactly two networks, with the third one apart from them.
    EXPECT_NE(others[1], others[2]);
    // iOS rewards: the three others are always equal, so they follow shuffled.
    const auto iosReward = weights("_ios", false);
    ASSERT_TRUE(bagFilled(iosReward));
    for (std::size_t d = 0; d < 4; ++d) {
        const auto o = othersOf(iosReward, d);
        // As this holds whichever of the four is left out, all four weights must be the same.
        EXPECT_TRUE(o[0] == o[1] && o[1] == o[2]) << d;
    }
    // iOS interstitials: nothing reaches 5, so the weight-0 networks are tried in turn.
    const auto iosInter = weights("_ios_inter", true);
    EXPECT_FALSE(bagFilled(iosInter));
    // With only one network at 0 there would be no order of trying to exercise, hence at least
    // two.
    EXPECT_GE(std::count(iosInter.begin(), iosInter.end(), 0), 2);
}

TEST(ServerVideoSettings, ValuesRoundTripThroughTheFormEncoding) {
    // The key contains a slash, a space, &, = and +, which would split or change the pair if they
    // were sent raw. The weight 12.9 must come back as the same text, neither rounded nor cut to a
    // whole number.
    RunningServer server(R"(
video:
  ios:
    reward:
      admob: {key: "ca-app-pub-1/2 & x=y+z", zone: "", per: "12.9"}
)");
    const auto s = videoSettings(server);
    EXPECT_EQ(s.at("admob_key_ios"), "ca-app-pub-1/2 & x=y+z");
    EXPECT_EQ(s.at("admob_zone_ios"), "");
    EXPECT_EQ(s.at("admob_per_ios"), "12.9");
}

// A blank key switches a network off: its weight goes out as -1, so neither the draw nor the
// fallbacks (which try weights of 0 and more) reach it, while its zone and the other networks
// are left as they were.
struct DisabledCase {
    const char* name;
    std::string overrides;
    std::string network;  // e.g. "vungle"
    // Platform and kind together, as they end the setting names: "vungle" and "_and" give
    // vungle_key_and, vungle_per_and and vungle_zone_and.
    std::string tail;     // e.g. "_and"
};

void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

class ServerDisabledNetwork : public ::testing::TestWithParam<DisabledCase> {};

TEST_P(ServerDisabledNetwork, SendsNoWeight) {
    const DisabledCase& c = GetParam();
    // An untouched server supplies the values to compare with, so the test does not have to repeat
    // the built-in settings.
    RunningServer builtIn;
    RunningServer server(c.overrides);
    const auto before = videoSettings(builtIn);
    const auto after = videoSettings(server);
    EXPECT_EQ(after.at(c.network + "_key" + c.tail), "");
    EXPECT_EQ(after.at(c.network + "_per" + c.tail), "-1");
    EXPECT_EQ(after.at(c.network + "_zone" + c.tail), before.at(c.network + "_zone" + c.tail));
    // Walks through all the built-in names and leaves out only the two that are meant to change,
    // so a side effect on another network or platform would be noticed.
    for (const auto& [name, value] : before) {
        if (name != c.network + "_key" + c.tail && name != c.network + "_per" + c.tail) {
            EXPECT_EQ(after.at(name), value) << name;
        }
    }
}

// Two of the cases set a weight together with the blank key, 40 and 30; the blank key must win and
// -1 must still be sent. The last case writes its YAML as indented blocks instead of braces. The
// names returned by the lambda become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    KeysLeftBlank, ServerDisabledNetwork,
    ::testing::Values(
        DisabledCase{"vungleAndroidReward", "video: {and: {reward: {vungle: {key: ''}}}}", "vungle", "_and"},
        DisabledCase{"admobIosInter", "video: {ios: {inter: {admob: {key: '', per: '40'}}}}", "admob", "_ios_inter"},
        DisabledCase{"maioAndroidRewardWithWeight", "video:\n  and:\n    reward:\n      maio: {key: \"\", per: \"30\"}",
                     "maio", "_and"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerBlockList, FragmentsAreSeparatedByCrLf) {
    // The quotes in the YAML keep the spaces around the second entry, and the answer must not trim
    // them.
    RunningServer server("block_list: [about:blank, ' spaced ', /ad/kabemi/kabemi_]");
    const auto res = server.get("/api_v1/ad_ng_list.php?xram=12");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // The last fragment is followed by a line end as well, so the CR LF closes each entry rather
    // than standing between two.
    EXPECT_EQ(res->body, "about:blank\r\n spaced \r\n/ad/kabemi/kabemi_\r\n");
    EXPECT_EQ(res->body.find('\n'), res->body.find("\r\n") + 1);  // no bare line feed
}

TEST(ServerBlockList, AnEmptyListIsAnEmptyAnswer) {
    RunningServer server("block_list: []");
    const auto res = server.get("/api_v1/ad_ng_list.php?xram=12");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // No entries means no line ends either: a lone CR LF would read as one blank fragment.
    EXPECT_EQ(res->body, "");
}

TEST(ServerMovieAddress, AnswersTheAddressAloneWithNothingAround) {
    RunningServer builtIn;
    auto res = builtIn.get("/api_v1/get_movie_urlstall.php?ram=77&app_id=142");
    ASSERT_TRUE(res);
    // Without a movie_url the answer points back at the server itself, so the expected text
    // depends on the port it was given.
    EXPECT_EQ(res->body, builtIn.server().baseUrl() + "/vx-kabemi");

    // The .invalid domain is reserved and never resolves; the address only has to be passed on,
    // not reached.
    RunningServer configured("movie_url: http://movies.kabemi.invalid/trailer.mp4");
    res = configured.get("/api_v1/get_movie_urlstall.php?ram=77&app_id=142");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "http://movies.kabemi.invalid/trailer.mp4");
}

TEST(ServerInstallReport, EachRequestIsRecordedOnce) {
    RunningServer server;
    // An os of 1 counts as ios and 2 as other. The ram value 99999 shows that a large number is
    // still accepted.
    for (const char* target : {"/install/kabemi_install.php?ram=41&os=1", "/install/kabemi_install.php?ram=41&os=2",
                               "/install/kabemi_install.php?ram=99999&os=2"}) {
        const auto res = server.get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, "OK");
    }
    // One request each for a missing os, an os outside 1 and 2, and a ram that is not a number.
    // The totals below confirm that none of them was recorded.
    for (const char* refused : {"/install/kabemi_install.php?ram=41", "/install/kabemi_install.php?ram=41&os=3",
                                "/install/kabemi_install.php?ram=x&os=1"}) {
        const auto res = server.get(refused);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << refused;
    }
    const auto installs = server.stats()["installs"];
    EXPECT_EQ(installs["ios"], 1);
    EXPECT_EQ(installs["other"], 2);
    EXPECT_EQ(installs["total"], 3);
}

TEST(ServerPushRegistration, RecordsTheTokenWithItsQuery) {
    RunningServer server;
    // The token contains an encoded plus, as it would in a real query.
    const std::string token = "registration_id=a1b2%2Bc3";
    // The first two requests carry the same token with their parameters in a different order and
    // another apn_div. They must count as two registrations but one device; the third token makes
    // the second device.
    for (const std::string& target : std::vector<std::string>{
             "/APN/regist.php?" + token + "&app_id=vx-kabemi&client_id=1&apn_div=production",
             "/APN/regist.php?apn_div=development&client_id=1&app_id=vx-kabemi&" + token,
             "/APN/regist.php?registration_id=other&app_id=vx-kabemi&client_id=1&apn_div=production"}) {
        const auto res = server.get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    const auto res = server.get("/APN/regist.php?app_id=vx-kabemi&client_id=1&apn_div=production");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    const auto push = server.stats()["push_registrations"];
    EXPECT_EQ(push["total"], 3);
    EXPECT_EQ(push["devices"], 2);
}

// The statistics answer from counters; a writer keeping the records busy neither delays nor
// garbles them, and at the end they hold every row that was acknowledged.
TEST(ServerStatistics, AnswerWhileAWriterIsBusy) {
    RunningServer server;
    std::atomic<bool> done{false};
    std::atomic<long long> installs{0};
    std::atomic<long long> loads{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            auto client = server.client();
            // Each writer goes on until the main thread is finished and sends at least 20 requests
            // even if that happens early, so there is always something to count.
            for (int i = 0; !done || i < 20; ++i) {
                // Adding t makes two writers begin with an install and two with an ad load, so
                // both kinds are under way from the start.
                const bool install = (i + t) % 2 == 0;
                const auto res = client.Get(install ? "/install/kabemi_install.php?os=2&ram=3"
                                                    : "/ad/kabemi/kabemi_fotter.php?xram=4&d_w=640");
                // The conditional picks which of the two atomics to increase. Only requests
                // answered with 200 are counted, which is what the final comparison relies on.
                if (res && res->status == 200) ++(install ? installs : loads);
            }
        });
    }
    long long lastInstalls = 0;
    for (int i = 0; i < 20; ++i) {
        const auto stats = server.stats();
        const long long total = stats["installs"]["total"];
        // The exact total is unknown while the writers run, but it must never fall from one answer
        // to the next.
        EXPECT_GE(total, lastInstalls);
        lastInstalls = total;
    }
    done = true;
    // Once the writers have been joined no request is outstanding, so the two counts can be
    // compared for equality.
    for (auto& w : writers) w.join();
    const auto stats = server.stats();
    EXPECT_EQ(stats["installs"]["total"], installs.load());
    EXPECT_EQ(stats["ad_loads"]["fotter"], loads.load());
}

TEST(ServerStatistics, ListeningBeyondLoopbackNeedsAToken) {
    const std::string error = server_test::startError("listen: 0.0.0.0");
    // The message has to name the missing setting, so that whoever runs the server knows what to
    // add.
    EXPECT_NE(error.find("admin.token"), std::string::npos) << error;

    RunningServer guarded("listen: 0.0.0.0\nadmin: {token: s3cret}");
    EXPECT_EQ(guarded.server().baseUrl(), "http://127.0.0.1:" + std::to_string(guarded.server().port()));
    EXPECT_EQ(guarded.get("/admin/stats")->status, 401);
    EXPECT_EQ(guarded.get("/admin/stats", {{"Authorization", "Bearer s3cret"}})->status, 200);
}

TEST(ServerStatistics, AskForTheConfiguredTokenWhenThereIsOne) {
    RunningServer server("admin: {token: s3cret-token}");
    EXPECT_EQ(server.get("/admin/stats")->status, 401);
    EXPECT_EQ(server.get("/admin/stats", {{"Authorization", "Bearer wrong"}})->status, 401);
    // The right token with one character added: a comparison of the beginning alone would let it
    // pass.
    EXPECT_EQ(server.get("/admin/stats", {{"Authorization", "Bearer s3cret-token!"}})->status, 401);
    const auto res = server.get("/admin/stats", {{"Authorization", "Bearer s3cret-token"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    const auto json = nlohmann::json::parse(res->body);
    // The sections must be there even on a fresh server where nothing has been recorded yet.
    for (const char* key : {"installs", "ad_loads", "ad_clicks", "push_registrations", "video_settings_requests"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
}

}  // namespace
