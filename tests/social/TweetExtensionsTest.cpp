/*
 * Drives the tweet extensions through a headless platform: a test makes a context for the Android
 * or iOS side by its id, calls functions by name with a list of typed values, then reads what the
 * platform recorded as posts, opened pages, pending job or delivered status. Device gives a test a
 * data folder of its own, while the advertising id test runs two platforms over one folder because
 * it is about what outlives a run. A status report needs a tick between being sent and being
 * heard.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/HeadlessPlatform.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/BitmapData.h"
#include "support/TempDir.h"

namespace {

using platform::ExtensionArgs;
using platform::ExtensionError;
using platform::TweetExtensions;

// Members are built in the order declared, so dir must stand before p: its path is passed to the
// platform's constructor. Destruction runs backwards, so the platform is gone before its folder is
// removed.
struct Device {
    explicit Device(const std::string& profile)
        : p(platform::HeadlessOptions{.device = profile, .dataDir = dir.path()}) {}
    TempDir dir{"tweet-ext"};
    platform::HeadlessPlatform p;
};

std::vector<std::uint8_t> pngOf(int w, int h) { return rt::BitmapData(w, h, true, 0xFF336699).encodePng(); }

struct SideCase {
    const char* profile;
    bool android;
    bool ios;
};

class ExtensionSides : public ::testing::TestWithParam<SideCase> {};

// In each listed profile exactly one of the two known ids gives a context. An id that belongs to
// neither side gives null, not an error.
TEST_P(ExtensionSides, EachDeviceHasTheSideOfItsSystem) {
    Device d(GetParam().profile);
    EXPECT_EQ(d.p.extensions().createExtensionContext(TweetExtensions::kAndroidId) != nullptr, GetParam().android);
    EXPECT_EQ(d.p.extensions().createExtensionContext(TweetExtensions::kIosId) != nullptr, GetParam().ios);
    EXPECT_EQ(d.p.extensions().createExtensionContext("ane.other.Unknown"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ExtensionSides,
                         ::testing::Values(SideCase{"desktop", true, false}, SideCase{"android", true, false},
                                           SideCase{"windows", true, false}, SideCase{"ios", false, true},
                                           SideCase{"ipad", false, true}),
                         [](const auto& info) { return std::string(info.param.profile); });

TEST(TweetExtensions, TheAdvertisingIdIsMadeOnceAndKeptAcrossRuns) {
    TempDir dir{"tweet-ids"};
    std::string first;
    {
        // The scope ends this platform before the next one opens the same folder, so the id has to
        // survive in the data folder and not in memory. The second device is an iOS one, which
        // makes both sides share the stored id.
        platform::HeadlessPlatform p({.device = "android", .dataDir = dir.path()});
        auto android = p.extensions().createExtensionContext(TweetExtensions::kAndroidId);
        first = std::get<std::string>(android->call("adid_func", {std::string("adid_get")}));
    }
    // The shape of a version 4 UUID in upper case: the third group starts with 4, the fourth with
    // 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    platform::HeadlessPlatform again({.device = "ios", .dataDir = dir.path()});
    auto ios = again.extensions().createExtensionContext(TweetExtensions::kIosId);
    EXPECT_EQ(std::get<std::string>(ios->call("getUUID", {})), first);
}

TEST(TweetExtensions, TheAndroidSideAnswersTheApiLevelOfItsDevice) {
    Device android("android");
    auto side = android.p.extensions().createExtensionContext(TweetExtensions::kAndroidId);
    EXPECT_EQ(std::get<std::string>(side->call("adid_func", {std::string("api_level")})), "30");
}

TEST(TweetExtensions, APictureGoesWithItsSizeAndTheTextOpensThePostingPage) {
    Device d("android");
    auto side = d.p.extensions().createExtensionContext(TweetExtensions::kAndroidId);
    std::vector<std::uint8_t> png = pngOf(48, 20);
    side->call("tweet", {std::string("壁 に+耳"), png, 48.0, 20.0, std::string("png")});
    ASSERT_EQ(d.p.extensions().posts().size(), 1u);
    const platform::TweetPost& post = d.p.extensions().posts()[0];
    EXPECT_EQ(post.side, "android");
    EXPECT_EQ(post.text, "壁 に+耳");
    EXPECT_EQ(post.pictureBytes, png.size());
    EXPECT_EQ(post.pictureWidth, 48);
    EXPECT_EQ(post.pictureHeight, 20);
    // Escaping works on UTF-8 bytes: 壁 is three bytes and becomes %E5%A3%81. A space becomes %20,
    // and the text's own plus becomes %2B so that it cannot be read as a space.
    EXPECT_EQ(post.address, std::string(TweetExtensions::kPostingPage) + "%E5%A3%81%20%E3%81%AB%2B%E8%80%B3");
    EXPECT_EQ(d.p.browser().opened(), std::vector<std::string>{post.address});
}

TEST(TweetExtensions, TheIosSidePostsLinksAndMeasuresItsPictures) {
    Device d("ios");
    auto side = d.p.extensions().createExtensionContext(TweetExtensions::kIosId);
    EXPECT_EQ(std::get<bool>(side->call("isSupported", {})), true);
    side->call("tweetWithTextURL", {std::string("見て"), std::string("http://example.test/m")});
    // No size is passed here, so the 7 by 9 expected below has to come from the PNG bytes.
    side->call("tweetWithTextImage", {std::string("絵"), pngOf(7, 9)});
    ASSERT_EQ(d.p.extensions().posts().size(), 2u);
    EXPECT_EQ(d.p.extensions().posts()[0].link, "http://example.test/m");
    EXPECT_NE(d.p.extensions().posts()[0].address.find("&url=http%3A%2F%2Fexample.test%2Fm"), std::string::npos);
    EXPECT_EQ(d.p.extensions().posts()[1].pictureWidth, 7);
    EXPECT_EQ(d.p.extensions().posts()[1].pictureHeight, 9);
}

struct BadCall {
    const char* name;
    const char* function;
    ExtensionArgs args;
};

class BadCalls : public ::testing::TestWithParam<BadCall> {};

// Looking at the posts and the browser as well as the exception means that arguments must be
// checked before anything is recorded or opened.
TEST_P(BadCalls, RaiseAnErrorAndPostNothing) {
    Device d("desktop");
    auto side = d.p.extensions().createExtensionContext(TweetExtensions::kAndroidId);
    EXPECT_THROW(side->call(GetParam().function, GetParam().args), ExtensionError);
    EXPECT_TRUE(d.p.extensions().posts().empty());
    EXPECT_TRUE(d.p.browser().opened().empty());
}

// The last case has a believable size and the word png, but three bytes that are no picture: the
// label alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadCalls,
    ::testing::Values(BadCall{"unknownFunction", "fly", {}},
                      BadCall{"unknownRequest", "adid_func", {std::string("adid_what")}},
                      BadCall{"missingText", "tweet", {}},
                      BadCall{"numberForText", "tweet", {1.0}},
                      BadCall{"notAPicture", "tweet", {std::string("t"), std::vector<std::uint8_t>{1, 2, 3}, 1.0, 1.0,
                                                        std::string("png")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TweetExtensions, AJobIsRememberedUntilCancelled) {
    Device d("android");
    auto side = d.p.extensions().createExtensionContext(TweetExtensions::kAndroidId);
    side->call("job", {std::string("job_set"), 5000.0});
    EXPECT_EQ(d.p.extensions().pendingJobMs(), 5000.0);
    side->call("job", {std::string("job_cancel"), 0.0});
    EXPECT_FALSE(d.p.extensions().pendingJobMs());
}

TEST(TweetExtensions, StatusReportsArriveAtTheNextFrameOnly) {
    Device d("android");
    auto side = d.p.extensions().createExtensionContext(TweetExtensions::kAndroidId);
    std::vector<std::string> heard;
    side->onStatus([&](const std::string& code, const std::string& level) { heard.push_back(code + "/" + level); });
    // An Android device has no iOS side to hear the report, so it is refused.
    EXPECT_FALSE(d.p.extensions().sendStatus(TweetExtensions::kIosId, "x", "y"));
    EXPECT_TRUE(d.p.extensions().sendStatus(TweetExtensions::kAndroidId, "posted", "status"));
    EXPECT_TRUE(heard.empty());
    d.p.tick();
    EXPECT_EQ(heard, std::vector<std::string>{"posted/status"});
    // A second frame shows that a delivered report is not delivered again.
    d.p.tick();
    EXPECT_EQ(heard.size(), 1u);
}

TEST(PngSize, ReadsTheHeaderAndRefusesOtherBytes) {
    EXPECT_EQ(platform::pngSize(pngOf(300, 2)), std::make_pair(300, 2));
    // A PNG holds its width in bytes 16 to 19 and its height in bytes 20 to 23, so a cut at 20
    // keeps the width and loses the height.
    std::vector<std::uint8_t> cut = pngOf(3, 3);
    cut.resize(20);
    EXPECT_FALSE(platform::pngSize(cut));
    EXPECT_FALSE(platform::pngSize({}));
}

}  // namespace
