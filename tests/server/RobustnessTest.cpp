/*
 * Sends the server broken, hostile or badly timed requests and checks that it refuses them or
 * falls back to defaults without ceasing to serve. Further tests configure faults for single paths
 * and compare what the client sees with what the statistics have counted. The last ones cover
 * restarts and starts that must fail. Each test runs its own server, so counts begin at zero
 * unless a data folder is deliberately reused.
 */
#include "ServerHarness.h"

#include "server/Config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using server_test::RunningServer;

const std::string kFooter =
    "/ad/kabemi/kabemi_fotter.php?app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640&v_no=1.0.1&airVer=0&xram=1&ad_id=x";

// Gives -1 when no response arrived at all, so a dropped connection fails a status comparison
// instead of dereferencing an empty result.
int statusOf(RunningServer& server, const std::string& target) {
    const auto res = server.get(target);
    return res ? res->status : -1;
}

TEST(ServerBadRequests, UnknownPathsAreNotFound) {
    RunningServer server;
    // The list holds near misses: a suffix after a real path, another folder, different letter
    // case and a longer file name. Matching must be exact and case-sensitive.
    for (const char* target : {"/", "/nope", "/ad/kabemi/kabemi_fotter.php/extra", "/ad/other/other_fotter.php",
                               "/AD/kabemi/kabemi_fotter.php", "/api_v1/review.php.bak", "/vx-friends?142-banner"}) {
        const auto res = server.get(target);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 404) << target;
        EXPECT_FALSE(server::gameAcceptsTitle(server_test::pageTitle(res->body))) << target;
    }
}

TEST(ServerBadRequests, PathsThatClimbOutOfTheirFolderAreRefused) {
    RunningServer server;
    // Dots, slashes, backslashes and a null byte also appear percent-encoded, so the check has to
    // hold after decoding too. The harness client sends these targets unescaped and unchanged,
    // otherwise the server would see different text.
    for (const char* target : {"/ad/kabemi/../../etc/passwd", "/ad/kabemi/%2e%2e/%2E%2E/etc/passwd",
                               "/app_p/..%2f..%2fetc%2fpasswd", "/app_p/.%2e/privacy.html", "/./admin/stats",
                               "/app_p/privacy.html%00.txt", "/app_p%5c..%5cprivacy.html", "/ad/%zz"}) {
        EXPECT_EQ(statusOf(server, target), 400) << target;
    }
}

TEST(ServerBadRequests, OversizedQueriesAreRefused) {
    RunningServer server("limits: {max_query_bytes: 1000}");
    // Pads the query to exactly 1000 bytes. The part of kFooter after the question mark is 79
    // bytes and "&pad=" adds 5, so 916 letters are filled in; one more letter makes 1001 and must
    // be refused.
    const std::string fits = kFooter + "&pad=" + std::string(1000 - (kFooter.size() - kFooter.find('?') - 1) - 5, 'a');
    EXPECT_EQ(statusOf(server, fits), 200);
    EXPECT_EQ(statusOf(server, fits + "a"), 400);
    // Far past any limit the HTTP layer itself refuses the request line.
    const int huge = statusOf(server, kFooter + "&pad=" + std::string(20000, 'a'));
    // Which 4xx status comes back is left to the HTTP library, so only the range is checked.
    EXPECT_GE(huge, 400);
    EXPECT_LT(huge, 500);
    EXPECT_EQ(statusOf(server, kFooter), 200);  // and the server still serves
}

// A value the page cannot use is dropped for its default; the page itself still comes, with a
// title the game takes, so the store-review gate is not shut by a stray escape.
struct LenientCase {
    const char* name;
    std::string target;
    std::string expectedStyle;  // part of the body's style
    // An ad_id that cannot be decoded is expected here as an empty string: the load is still
    // recorded, just without its id.
    std::string recordedAdId;
};

// GoogleTest calls this to print a parameter, so a failure shows the case name instead of a dump
// of the struct's bytes.
void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }

class ServerLenientPages : public ::testing::TestWithParam<LenientCase> {};

TEST_P(ServerLenientPages, ServeThePageWithTheBrokenValueIgnored) {
    const LenientCase& c = GetParam();
    RunningServer server;
    const auto res = server.get(c.target);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(server::gameAcceptsTitle(server_test::pageTitle(res->body))) << server_test::pageTitle(res->body);
    EXPECT_NE(server_test::bodyStyle(res->body).find(c.expectedStyle), std::string::npos)
        << server_test::bodyStyle(res->body);
    // The server stops before its record file is read. The data folder stays, because the
    // RunningServer object that owns it is still alive.
    server.server().stop();
    // Comparing the whole result also proves that exactly one load was recorded.
    EXPECT_EQ(server_test::recordRows(server.dataDir(), "SELECT ad_id FROM ad_loads"),
              (std::vector<std::vector<std::string>>{{c.recordedAdId}}));
}

// Leaves out d_w and ad_id, so each case can add its own without creating a duplicate key.
const std::string kBare = "/ad/kabemi/kabemi_fotter.php?app_id=142&d_h=1120&xram=2";

// The cases cover three kinds of damage: escapes that are not two hex digits, bytes that are not
// whole UTF-8 (%E3%81 is two bytes of a three-byte character), and numbers or colours outside what
// the page takes. In the last kind the style shows the default, such as 640px for a width of 0 or
// 99999. A broken key that the page does not use must leave the good width of 720px in place.
INSTANTIATE_TEST_SUITE_P(
    BrokenValues, ServerLenientPages,
    ::testing::Values(
        LenientCase{"strayPercentInIgnoredKey", kBare + "&d_w=720&s_h=11%&v_no=1.0.%G1&ad_id=ok", "width:720px", "ok"},
        LenientCase{"strayPercentInUnknownKey", kBare + "&d_w=720&fail=%&ad_id=ok", "width:720px", "ok"},
        LenientCase{"brokenAdId", kBare + "&d_w=720&ad_id=%zz", "width:720px", ""},
        LenientCase{"cutUtf8AdId", kBare + "&d_w=720&ad_id=%E3%81", "width:720px", ""},
        LenientCase{"wordForWidth", kBare + "&d_w=wide&ad_id=a", "width:640px", "a"},
        LenientCase{"zeroWidth", kBare + "&d_w=0&ad_id=a", "width:640px", "a"},
        LenientCase{"hugeWidth", kBare + "&d_w=99999&ad_id=a", "width:640px", "a"},
        LenientCase{"negativeXram", "/ad/kabemi/kabemi_fotter.php?xram=-1&d_w=720&ad_id=a", "width:720px", "a"},
        LenientCase{"namedColour", "/ad/kabemi/kabemi_feed.php?bgcolor=red&all_width=420&ad_id=a",
                    "background-color:#FFFFFF", "a"},
        LenientCase{"fractionalIcon", "/ad/kabemi/kabemi_icon.php?width=1.5&ad_id=a", "width:100px", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerBadRequests, OnlyGetIsServed) {
    RunningServer server;
    const auto res = server.client().Post("/install/kabemi_install.php?ram=1&os=1", "", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);
    // The refused POST must not have been counted as an install.
    EXPECT_EQ(server.stats()["installs"]["total"], 0);
}

TEST(ServerBadRequests, ManyClientsAtOnceAreAllServedAndRecorded) {
    RunningServer server;
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::atomic<int> served{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread has its own client, since requests through a shared one would wait for
            // each other.
            auto client = server.client();
            for (int i = 0; i < kEach; ++i) {
                const auto res = client.Get(kFooter.c_str());
                if (res && res->status == 200) ++served;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(served, kThreads * kEach);
    // 8 threads with 25 requests each must give 200, both as answers received and as loads
    // counted; a lost update in the counters would show up here.
    EXPECT_EQ(server.stats()["ad_loads"]["fotter"], kThreads * kEach);
}

TEST(ServerFaults, AnErrorTitleGivesAPageTheGameRefuses) {
    // The two faults differ in status: the title that starts with 404 also makes the response a
    // 404, while the Japanese one arrives with status 200. In the second case the title is the
    // only sign of failure the game gets.
    RunningServer server(R"(
faults:
  /ad/kabemi/kabemi_fotter.php: {error_title: 404 Not Found}
  /app_cm/300x250_disp_ver2.php: {error_title: ページが見つかりません}
)");
    struct Case {
        std::string target;
        int status;
    };
    for (const Case& c : {Case{kFooter, 404}, Case{"/app_cm/300x250_disp_ver2.php?app_id=142&d_w=640&xram=2", 200}}) {
        const auto res = server.get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.target;
        EXPECT_FALSE(server::gameAcceptsTitle(server_test::pageTitle(res->body))) << c.target;
    }
    // A page replaced by an error title does not count as an ad load.
    EXPECT_TRUE(server.stats()["ad_loads"].empty());
    // Other pages are untouched.
    EXPECT_EQ(statusOf(server, "/ad/kabemi/kabemi_header.php?d_w=640&xram=1"), 200);
}

TEST(ServerFaults, AnEmptyAnswerStillHandlesTheRequest) {
    RunningServer server("faults: {/install/kabemi_install.php: {empty: true}}");
    const auto res = server.get("/install/kabemi_install.php?ram=5&os=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "");
    // Unlike an error title, the empty fault changes only the body: the install behind it is still
    // counted.
    EXPECT_EQ(server.stats()["installs"]["total"], 1);
}

TEST(ServerFaults, AConnectionClosedEarlyLeavesTheClientWithoutAnAnswer) {
    RunningServer server("faults: {/api_v1/ad_ng_list.php: {close_early: true}}");
    const auto res = server.get("/api_v1/ad_ng_list.php?xram=3");
    EXPECT_FALSE(res);
    // The fault is bound to one path, so another endpoint still answers on the same server.
    EXPECT_EQ(statusOf(server, "/api_v1/get_reword_ver2.php?app_id=142&xram=3"), 200);
}

TEST(ServerFaults, ADelayOutlastsAShortTimeOutButNotAPatientClient) {
    RunningServer server("faults: {/api_v1/get_reword_ver2.php: {delay_ms: 1500}}");
    auto hasty = server.client();
    // The arguments are seconds and microseconds, so this client gives up after 100 ms, well
    // inside the 1500 ms delay. The harness client waits up to 10 seconds and gets the full
    // answer.
    hasty.set_read_timeout(0, 100 * 1000);
    EXPECT_FALSE(hasty.Get("/api_v1/get_reword_ver2.php?app_id=142&xram=3"));
    const auto res = server.get("/api_v1/get_reword_ver2.php?app_id=142&xram=3");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(server_test::decodeForm(res->body).size(), 48u);
}

TEST(ServerFaults, StoppingCutsADelayShort) {
    RunningServer server("faults: {/api_v1/get_reword_ver2.php: {delay_ms: 60000}}");
    std::thread waiting([client = server.client()]() mutable {
        // The client would wait longer than the 60 second delay, so its own time-out cannot be
        // what ends the request.
        client.set_read_timeout(120, 0);
        client.Get("/api_v1/get_reword_ver2.php?app_id=142&xram=3");
    });
    // Give the request time to reach the server; stopping must not wait out the minute.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.server().stop();
    waiting.join();
    EXPECT_FALSE(server.server().running());
}

TEST(ServerRecords, SurviveARestart) {
    // Declared outside the inner scope so that the folder outlives the first server and can be
    // handed to the second.
    TempDir dir;
    {
        RunningServer first({}, dir.path());
        ASSERT_EQ(statusOf(first, "/install/kabemi_install.php?ram=1&os=1"), 200);
        ASSERT_EQ(statusOf(first, kFooter), 200);
        ASSERT_EQ(statusOf(first, "/APN/regist.php?registration_id=t1&app_id=vx-kabemi&client_id=1&apn_div=production"),
                  200);
    }
    RunningServer second({}, dir.path());
    ASSERT_EQ(statusOf(second, "/install/kabemi_install.php?ram=2&os=2"), 200);
    const auto stats = second.stats();
    // One install came from each server, so the old count must be loaded and then continued.
    EXPECT_EQ(stats["installs"]["total"], 2);
    EXPECT_EQ(stats["ad_loads"]["fotter"], 1);
    EXPECT_EQ(stats["push_registrations"]["total"], 1);
}

TEST(ServerLifecycle, APortInUseIsReportedNotThrown) {
    RunningServer first;
    std::string error;
    auto config = server::loadConfig({}, error);
    ASSERT_TRUE(config);
    TempDir dir;
    server::Server second(std::move(*config), dir.path());
    // The port is already held by the first server. The failure has to come back as false with a
    // text in error(), not as an exception.
    EXPECT_FALSE(second.start(first.server().port()));
    EXPECT_FALSE(second.error().empty());
    // Port 0 would let the system pick a free port, so this refusal can only come from the earlier
    // attempt.
    EXPECT_FALSE(second.start(0));  // one start per server
}

TEST(ServerLifecycle, AnUnwritableDataFolderIsReported) {
    TempDir dir;
    const auto blocker = dir.path() / "file";
    // A regular file stands where a parent folder is needed, so the data folder cannot be created,
    // whatever rights the test runs with.
    std::ofstream(blocker) << "x";
    std::string error;
    auto config = server::loadConfig({}, error);
    ASSERT_TRUE(config);
    server::Server s(std::move(*config), blocker / "data");
    EXPECT_FALSE(s.start(0));
    EXPECT_FALSE(s.error().empty());
}

}  // namespace
