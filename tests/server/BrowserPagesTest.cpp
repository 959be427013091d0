/*
 * Checks the pages the game opens in a browser: posting pages that show a shared message, the
 * landing page, the privacy policy and a few plain ones. Messages are encoded by a copy of the
 * game's own escape, sent as the last query value, and looked for twice in the answer, as HTML
 * text and as part of a link. The remaining tests fetch fixed addresses and inspect status, title,
 * links or wording.
 */
#include "ServerHarness.h"

#include "server/Query.h"

#include <gtest/gtest.h>

namespace {

using server_test::RunningServer;

// The game's escape: letters, digits and @-_.*+/ stay, every other byte is %XX.
std::string gameEscape(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned char because those of Japanese text are above 127. As
    // negative values they would be undefined for isalnum and would give a wrong index into
    // digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::string_view("@-_.*+/").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then the low half: a newline is byte 10, so 10 >> 4 is 0 and 10 &
            // 15 is 10, which gives %0A.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The parameter is an address ending in "in_msg=", so a message can simply be appended to it.
class ServerSharedMessagePages : public ::testing::TestWithParam<std::string> {
protected:
    RunningServer server_;
};

TEST_P(ServerSharedMessagePages, ShowTheMessageEscaped) {
    struct Case {
        std::string message;
        std::string shown;     // must appear in the page
        std::string notShown;  // must not
    };
    // Three cases cover the characters with a meaning in HTML. The last one covers line breaks,
    // which must become <br>, and the plus sign: gameEscape leaves it bare, so a server that
    // decoded it as a space, as forms do, would show "1 1=2".
    const Case cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;", "<script>"},
        {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;", "<img src=x"},
        {"a & b 'c'", "a &amp; b &#39;c&#39;", "a & b"},
        {"カベミミ\n1+1=2\nアプリ→http://x/vx-kabemi\n", "カベミミ<br>\n1+1=2<br>\nアプリ→", "1 1=2"},
    };
    for (const Case& c : cases) {
        const auto res = server_.get(GetParam() + gameEscape(c.message));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_NE(res->body.find(c.shown), std::string::npos) << c.message;
        EXPECT_EQ(res->body.find(c.notShown), std::string::npos) << c.message;
        // The message also travels on in the page's link, escaped for an address.
        const auto links = server_test::linkTargets(res->body);
        ASSERT_EQ(links.size(), 1u);
        // The link must carry the original message in percent-encoding. The HTML-escaped form
        // would post entities such as &lt; to the reader.
        EXPECT_NE(links[0].find(server::percentEncode(c.message)), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPostingPage, ServerSharedMessagePages,
                         ::testing::Values("/api_v1/tw_common.php?in_msg=", "/api_v1/line_ver2.php?in_msg=",
                                           "/api_v1/fb.php?app_id=142&fb_ins=1&in_msg="),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // the page's script name: tw_common, line_ver2, fb
                             const std::string& target = info.param;
                             // Cuts out what lies between the last slash and ".php". For the fb
                             // address the name starts at 8 and ".php" at 10, leaving "fb". The
                             // result has to be unique per address, as it names the test.
                             const auto start = target.rfind('/') + 1;
                             return target.substr(start, target.find(".php") - start);
                         });

TEST(ServerBrowserPages, EveryPageTheGameOpensIsThere) {
    RunningServer server;
    // Includes a query that is a bare word without a key, and a posting page with an empty
    // message; both must still answer with a full page.
    for (const char* target : {"/api_v1/review.php?app_id=142", "/vx-friend?142-banner", "/vx-kabemi",
                               "/app_p/privacy.html", "/api_v1/tw_common.php?in_msg="}) {
        const auto res = server.get(target);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 200) << target;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << target;
        EXPECT_FALSE(server_test::pageTitle(res->body).empty()) << target;
    }
}

TEST(ServerBrowserPages, TheLandingPageLeadsToThePrivacyPolicy) {
    RunningServer server;
    const auto res = server.get("/vx-kabemi");
    ASSERT_TRUE(res);
    const auto links = server_test::linkTargets(res->body);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], server.server().baseUrl() + "/app_p/privacy.html");
}

TEST(ServerBrowserPages, ThePrivacyPolicyTellsWhatIsKeptAndWhatIsSent) {
    RunningServer server;
    const auto res = server.get("/app_p/privacy.html");
    ASSERT_TRUE(res);
    const std::string& html = res->body;
    const auto kept = html.find("端末に保存する情報");
    const auto sent = html.find("このサーバーに送る情報");
    ASSERT_NE(kept, std::string::npos);
    ASSERT_NE(sent, std::string::npos);
    // The section on what stays on the device must come before the one on what is sent. In the
    // other order the subtraction would wrap to a huge length and the first slice would run to the
    // end of the page.
    const std::string onDevice = html.substr(kept, sent - kept);
    // Runs to the end of the page, so the wording looked for below may stand anywhere after the
    // second heading.
    const std::string toServer = html.substr(sent);
    for (const char* item : {"進み具合", "消音", "ブロックリスト", "広告ID"}) {
        EXPECT_NE(onDevice.find(item), std::string::npos) << item;
    }
    for (const char* item : {"インストール", "OS", "時刻", "広告の表示とタップ", "iOS", "トークン"}) {
        EXPECT_NE(toServer.find(item), std::string::npos) << item;
    }
}

}  // namespace
