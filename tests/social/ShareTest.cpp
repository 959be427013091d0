/*
 * Checks how MyUtil composes share texts, escapes them for addresses and opens server pages or
 * other apps. The functions that open or copy something take no game as an argument, so a
 * GameOnDevice has to exist before they are called. Its domain supplies the server part of the
 * addresses, and the headless browser and clipboard record the outcome. No server is started,
 * since the tests compare addresses and load no page.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "common/MyUtil.h"
#include "runtime/TextField.h"

namespace {

constexpr const char* kHost = "127.0.0.1:8080";
const std::string kBase = std::string("http://") + kHost;
const std::string kLanding = kBase + "/vx-kabemi";

// setShare ends its lines with carriage returns, so the split leaves an empty last entry: "a\rb\r"
// becomes "a", "b" and "".
std::vector<std::string> linesOf(const std::string& text) { return MyUtil::split(text, "\r"); }

class Share : public ::testing::Test {
protected:
    // Needed even where a test does not name it: the landing address in the message is built from
    // this game's domain.
    GameOnDevice game{"desktop", kHost};
    rt::TextField field;
};

TEST_F(Share, TheMessageNamesTheGameTheTextAndTheLandingPageOnFourLines) {
    MyUtil::setShare(field, "鍵は植木鉢の下にあった。");
    EXPECT_EQ(linesOf(field.text()),
              (std::vector<std::string>{"カベミミ", "鍵は植木鉢の下にあった。", "アプリ→" + kLanding, ""}));
}

TEST_F(Share, AnEmptyTextLeavesOutItsLine) {
    MyUtil::setShare(field, "");
    EXPECT_EQ(linesOf(field.text()), (std::vector<std::string>{"カベミミ", "アプリ→" + kLanding, ""}));
}

TEST_F(Share, TheCopyTurnsOnlyTheFirstCarriageReturnIntoALineFeed) {
    field.setText("a\rb\rc");
    MyUtil::copyShare(field);
    EXPECT_EQ(game.device().clipboard().text(), "a\nb\rc");
}

struct Escape {
    const char* name;
    const char* text;
    const char* escaped;
};

class Escaping : public ::testing::TestWithParam<Escape> {};

TEST_P(Escaping, KeepsTheClassicSafeMarksAndEncodesEveryOtherByte) {
    EXPECT_EQ(MyUtil::escapeMessage(GetParam().text), GetParam().escaped);
}

// A space becomes %20 and a plus stays a plus. Marks that would break up a query are encoded, and
// characters beyond ASCII go byte by byte in UTF-8: "耳" is E8 80 B3.
INSTANTIATE_TEST_SUITE_P(Texts, Escaping,
                         ::testing::Values(Escape{"space", "a b", "a%20b"}, Escape{"plus", "1+1", "1+1"},
                                           Escape{"safeMarks", "@-_.*+/", "@-_.*+/"},
                                           Escape{"queryMarks", "&=?#%", "%26%3D%3F%23%25"},
                                           Escape{"lineFeed", "a\nb", "a%0Ab"},
                                           Escape{"japanese", "耳", "%E8%80%B3"},
                                           Escape{"arrow", "→", "%E2%86%92"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Opening {
    const char* name;
    // Kept as a function because the parameter is made before the test's game exists; the test
    // body calls it once the game is there.
    std::function<void()> open;
    std::string address;
};

class Openings : public ::testing::TestWithParam<Opening> {};

TEST_P(Openings, EachOperationOpensItsAddressForApplication142) {
    GameOnDevice game{"desktop", kHost};
    GetParam().open();
    EXPECT_EQ(game.device().browser().opened(), std::vector<std::string>{GetParam().address});
}

const std::string kComposedT = "%E3%82%AB%E3%83%99%E3%83%9F%E3%83%9F%0AT%0A%E3%82%A2%E3%83%97%E3%83%AA%E2%86%92http" +
                               MyUtil::escapeMessage("://127.0.0.1:8080/vx-kabemi");

// The "line" page gets the whole composed message, the "facebook" page just the given text. The
// app addresses bring their own scheme and do not contain the domain.
INSTANTIATE_TEST_SUITE_P(
    Addresses, Openings,
    ::testing::Values(Opening{"review", [] { MyUtil::_review(); }, kBase + "/api_v1/review.php?app_id=142"},
                      Opening{"lineFriend", [] { MyUtil::_line_friend(); }, kBase + "/vx-friend?142-banner"},
                      Opening{"line", [] { MyUtil::_line("T"); }, kBase + "/api_v1/line_ver2.php?in_msg=" + kComposedT},
                      Opening{"facebook", [] { MyUtil::_fb("a b"); },
                              kBase + "/api_v1/fb.php?app_id=142&fb_ins=1&in_msg=a%20b"},
                      Opening{"serverPage", [] { MyUtil::openOnServer("/app_p/privacy.html"); },
                              kBase + "/app_p/privacy.html"},
                      Opening{"lineApp", [] { MyUtil::_line_kidou(); }, "line://nv/chat"},
                      Opening{"twitterApp", [] { MyUtil::_tw_kidou(); }, "twitter://post?message="},
                      Opening{"facebookApp", [] { MyUtil::_fb_kidou(); }, "fb://messaging"},
                      Opening{"instagramApp", [] { MyUtil::_insta_kidou(); }, "instagram://app"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a server its pages have no address; the apps open all the same.
TEST(ShareWithoutServer, OpensNoPageOfTheServer) {
    GameOnDevice game{"desktop", ""};
    MyUtil::_review();
    MyUtil::_line_friend();
    MyUtil::_line("T");
    MyUtil::_fb("a b");
    MyUtil::openOnServer("/app_p/privacy.html");
    EXPECT_TRUE(game.device().browser().opened().empty());
    MyUtil::_line_kidou();
    EXPECT_EQ(game.device().browser().opened(), std::vector<std::string>{"line://nv/chat"});
}

TEST(ShareWithoutRoot, OpeningBeforeTheGameExistsDoesNothing) {
    // No game is built in this test, and those of other tests end with them, so webOpen has to
    // cope without a root.
    EXPECT_NO_THROW(MyUtil::webOpen("line://nv/chat"));
}

}  // namespace
