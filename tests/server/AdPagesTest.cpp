/*
 * Requests the ad pages from a running server and follows them as a player's tap would. A typical
 * test fetches a banner, checks its title, size and link, opens the link on the same server and
 * then compares the load and click counts. Tests that look at stored rows stop the server first
 * and read its database from the data directory. The house ad and the app wall go through the same
 * steps with their own addresses and counters.
 */
#include "ServerHarness.h"

#include "server/Config.h"
#include "server/Query.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using server_test::RunningServer;

// The query the ad manager builds, before a banner's own keys.
const std::string kCommon = "?app_id=142&s_h=1120&s_w=640&d_h=1280&d_w=720";
// Closes the query after a banner's own keys; the tests add xram and ad_id behind it.
const std::string kTail = "&v_no=1.0.1&airVer=0";

struct BannerCase {
    const char* name;
    std::string target;
    int width;
    int height;
    // Key of the page in the statistics: the script name without "kabemi_" and ".php". The
    // spelling "fotter" is the one in the address and has to stay the same in both.
    const char* page;
    const char* background;  // expected when the query picks it, else null
};

void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each case, so each has a server of its own and the counts of
// exactly 1 aren't disturbed by other banners.
class ServerBannerPages : public ::testing::TestWithParam<BannerCase> {
protected:
    // The style is searched as plain text, so this must match the page's spelling exactly, without
    // spaces after the colons.
    static std::string size(int w, int h) {
        return "width:" + std::to_string(w) + "px;height:" + std::to_string(h) + "px";
    }
    RunningServer server_;
};

TEST_P(ServerBannerPages, ServeASizedCreativeWithOneLinkToALandingPage) {
    const BannerCase& c = GetParam();
    const auto res = server_.get(c.target + "&xram=17&ad_id=device-1");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& html = res->body;
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // search for the closing tags then shows that the page was written to its end.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("</body>\n</html>"), std::string::npos);

    const std::string title = server_test::pageTitle(html);
    EXPECT_TRUE(server::gameAcceptsTitle(title)) << title;
    EXPECT_NE(html.find("<img src=\"data:image/svg+xml;base64,"), std::string::npos);
    const std::string style = server_test::bodyStyle(html);
    EXPECT_NE(style.find(size(c.width, c.height)), std::string::npos) << style;
    if (c.background) {
        EXPECT_NE(style.find(std::string("background-color:#") + c.background), std::string::npos);
    }

    const auto links = server_test::linkTargets(html);
    ASSERT_EQ(links.size(), 1u);
    const std::string landingPrefix = server_.server().baseUrl() + "/ad/kabemi/landing.php?";
    ASSERT_EQ(links[0].rfind(landingPrefix, 0), 0u) << links[0];

    // Links are absolute while get() takes a path with its query, so the base address is cut off.
    // The prefix assertion above guarantees that the link is long enough for substr.
    const auto landing = server_.get(links[0].substr(server_.server().baseUrl().size()));
    ASSERT_TRUE(landing);
    EXPECT_EQ(landing->status, 200);
    EXPECT_TRUE(server::gameAcceptsTitle(server_test::pageTitle(landing->body)));

    // A click is counted when the landing page is opened, not when the banner is served, so the
    // request above has to come before this reading.
    const auto stats = server_.stats();
    EXPECT_EQ(stats["ad_loads"][c.page], 1);
    EXPECT_EQ(stats["ad_clicks"][c.page], 1);
}

// Heights follow from the asked width in whole pixels: in the 600 by 500 family 540 gives 450, and
// 601 gives 500.83, cut to 500. The 300 by 180 family turns 100 into 60. Header and footer name no
// width and come out 720 wide, which is d_w and not s_w. The feed takes its width from all_width
// and its height from icon_width.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, ServerBannerPages,
    ::testing::Values(
        BannerCase{"footer", "/ad/kabemi/kabemi_fotter.php" + kCommon + kTail, 720, 100, "fotter", nullptr},
        BannerCase{"header", "/ad/kabemi/kabemi_header.php" + kCommon + kTail, 720, 100, "header", nullptr},
        BannerCase{"rectangle540", "/ad/kabemi/kabemi_600_500.php" + kCommon + "&width=540" + kTail, 540, 450,
                   "600_500", nullptr},
        BannerCase{"rectangle601", "/ad/kabemi/kabemi_600_500.php" + kCommon + "&width=601" + kTail, 601, 500,
                   "600_500", nullptr},
        BannerCase{"interstitial", "/ad/kabemi/kabemi_600_500.php" + kCommon + "&width=600" + kTail, 600, 500,
                   "600_500", nullptr},
        BannerCase{"infeed",
                   "/ad/kabemi/kabemi_feed.php" + kCommon +
                       "&icon_width=100&all_width=420&bgcolor=FFFFFF&textcolor=000000" + kTail,
                   420, 100, "feed", "FFFFFF"},
        BannerCase{"nativewide",
                   "/ad/kabemi/kabemi_300_180.php" + kCommon + "&width=100&bgcolor=123456&textcolor=FFFFFF" + kTail,
                   100, 60, "300_180", "123456"},
        BannerCase{"icon", "/ad/kabemi/kabemi_icon.php" + kCommon + "&width=100&bgcolor=000000&icon_no=1" + kTail, 100,
                   100, "icon", "000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerAdPages, RecordEveryLoadWithXramAndAdId) {
    RunningServer server;
    for (int xram : {3, 4, 5}) {
        const auto res = server.get("/ad/kabemi/kabemi_fotter.php" + kCommon + kTail + "&xram=" + std::to_string(xram) +
                                    "&ad_id=windows%20dummy%20ad_id");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
    }
    // The server is stopped before its database is opened, so no request is being handled while
    // the rows are read. Ordering by id then gives them in order of arrival.
    server.server().stop();
    const auto rows =
        server_test::recordRows(server.dataDir(), "SELECT page, xram, ad_id, app_id FROM ad_loads ORDER BY id");
    // The ad_id was sent with %20 and is expected back with spaces: the records hold decoded
    // values.
    const std::vector<std::vector<std::string>> expected{{"fotter", "3", "windows dummy ad_id", "142"},
                                                         {"fotter", "4", "windows dummy ad_id", "142"},
                                                         {"fotter", "5", "windows dummy ad_id", "142"}};
    EXPECT_EQ(rows, expected);
}

TEST(ServerAdPages, QueryValuesReachTheRecordsAsPlainText) {
    RunningServer server;
    // The quote would end a string literal if the value were pasted into the SQL text. Getting
    // exactly this string back from a table that still exists shows it was handled as data.
    const std::string hostile = "x'); DROP TABLE ad_loads; --";
    const auto res = server.get("/ad/kabemi/kabemi_fotter.php" + kCommon + kTail +
                                "&xram=1&ad_id=" + server::percentEncode(hostile));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    server.server().stop();
    const auto rows = server_test::recordRows(server.dataDir(), "SELECT ad_id FROM ad_loads");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{hostile}}));
}

TEST(ServerAdPages, TheCacheBreakerTurnsTheCreatives) {
    RunningServer server;
    // A set drops duplicates, so a size of 3 means that three successive xram values gave three
    // different titles.
    std::set<std::string> titles;
    for (int xram = 1; xram <= 3; ++xram) {
        const auto res = server.get("/ad/kabemi/kabemi_fotter.php" + kCommon + kTail + "&xram=" + std::to_string(xram));
        ASSERT_TRUE(res);
        titles.insert(server_test::pageTitle(res->body));
    }
    EXPECT_EQ(titles.size(), 3u);
}

TEST(ServerAdPages, ALandingPageForAnUnknownCreativeOrPageIsNotFound) {
    RunningServer server;
    // Four ways to miss: an id that doesn't exist, a page that doesn't exist, a page that has a
    // counter but isn't served from this address, and no keys at all. None of them may count as a
    // click.
    for (const char* target :
         {"/ad/kabemi/landing.php?page=fotter&id=no-such-ad", "/ad/kabemi/landing.php?page=bogus&id=cat-cafe",
          "/ad/kabemi/landing.php?page=house&id=cat-cafe", "/ad/kabemi/landing.php"}) {
        const auto res = server.get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << target;
    }
    EXPECT_TRUE(server.stats()["ad_clicks"].empty());
}

TEST(ServerHouseAds, TheFullScreenAdScalesWithTheDisplayWidth) {
    RunningServer server;
    struct Case {
        int displayWidth;
        int width;
        int height;
    };
    // The 300 by 250 ad is scaled by d_w / 640 and cut to whole pixels. For 720 the factor is
    // 1.125, so 337.5 by 281.25 becomes 337 by 281.
    for (const Case c : {Case{640, 300, 250}, Case{720, 337, 281}}) {
        const auto res =
            server.get("/app_cm/300x250_disp_ver2.php?app_id=142&d_h=1280&d_w=" + std::to_string(c.displayWidth) +
                       "&v_no=1.0.1&airVer=0&xram=9");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_TRUE(server::gameAcceptsTitle(server_test::pageTitle(res->body)));
        const std::string size = "width:" + std::to_string(c.width) + "px;height:" + std::to_string(c.height) + "px";
        EXPECT_NE(server_test::bodyStyle(res->body).find(size), std::string::npos) << c.displayWidth;
        const auto links = server_test::linkTargets(res->body);
        ASSERT_EQ(links.size(), 1u);
        const auto landing = server.get(links[0].substr(server.server().baseUrl().size()));
        ASSERT_TRUE(landing);
        EXPECT_EQ(landing->status, 200);
    }
    const auto stats = server.stats();
    // Both widths were asked of the same server, so the two turns of the loop add up to two loads
    // and two clicks.
    EXPECT_EQ(stats["ad_loads"]["house"], 2);
    EXPECT_EQ(stats["ad_clicks"]["house"], 2);
}

TEST(ServerHouseAds, TheWallListsTheConfiguredAppsAtTheAskedSize) {
    // The first name contains angle brackets on purpose: it must arrive escaped in the page, while
    // the page title is taken over as configured.
    RunningServer server(R"(
wall:
  title: アプリ一覧
  apps:
    - {id: one, name: First <App>, text: the first, color: "112233"}
    - {id: two, name: Second App, text: the second, color: "445566"}
)");
    const auto res = server.get("/prof/index_ver3.php?app_id=142&v_no=1.0.1&width=620&height=1160&airVer=0&xram=4");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(server_test::pageTitle(res->body), "アプリ一覧");
    EXPECT_NE(server_test::bodyStyle(res->body).find("width:620px;height:1160px"), std::string::npos);
    EXPECT_NE(res->body.find("First &lt;App&gt;"), std::string::npos);
    EXPECT_NE(res->body.find("Second App"), std::string::npos);
    const auto links = server_test::linkTargets(res->body);
    ASSERT_EQ(links.size(), 2u);
    // Links come in the order of the configuration, so index 1 is the second app. Opening it is
    // the one click counted below; the unknown id "three" that follows gives 404 and adds none.
    const auto app = server.get(links[1].substr(server.server().baseUrl().size()));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->status, 200);
    EXPECT_EQ(server_test::pageTitle(app->body), "Second App");
    EXPECT_EQ(server.get("/prof/app.php?id=three")->status, 404);
    const auto stats = server.stats();
    EXPECT_EQ(stats["ad_loads"]["wall"], 1);
    EXPECT_EQ(stats["ad_clicks"]["wall"], 1);
}

}  // namespace
