/*
 * Checks what MyTweet does on each kind of device: which advertising id and API level it gives,
 * and by which route a post leaves. Posts go either to the platform's extension, where the
 * headless device records them in extensions().posts(), or to the server's tw_common.php page,
 * recorded in browser().opened(). Nothing here starts a server; the tests compare the recorded
 * texts and addresses. RefusingIos takes the place of the device's extensions where a refusal or
 * an absent side is wanted.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "common/MyTweet.h"
#include "common/MyUtil.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/BitmapData.h"

namespace {

constexpr const char* kHost = "127.0.0.1:8080";
// The text expected for the name "カベミミ", the answer "答え" and the page of "kabemi": three parts
// joined by line feeds, with no break at the end.
const std::string kMessage = "カベミミ\n答え\nアプリ→http://127.0.0.1:8080/vx-kabemi";
const std::string kMovie = "http://127.0.0.1:8080/movie/1.mp4";

// Builds a new MyTweet at each call on the device's present services, so it can be used again
// after restart(), which replaces the device.
MyTweet tweetOn(GameOnDevice& game) { return MyTweet(game.device().services(), kHost, "カベミミ", "kabemi"); }

TEST(MyTweetAdId, WindowsGivesTheDummyText) {
    GameOnDevice game{"windows", kHost};
    EXPECT_EQ(tweetOn(game).get_ad_id(), "windows dummy ad_id");
}

class MyTweetAdIdOf : public ::testing::TestWithParam<const char*> {};

TEST_P(MyTweetAdIdOf, OtherDevicesGiveTheirSidesKeptId) {
    GameOnDevice game{GetParam(), kHost};
    std::string id = tweetOn(game).get_ad_id();
    EXPECT_EQ(id.size(), 36u) << id;
    // The device object is replaced but its data folder stays, so an equal id afterwards shows
    // that the id outlives both the MyTweet and the device it was first read from.
    game.restart();
    EXPECT_EQ(tweetOn(game).get_ad_id(), id);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MyTweetAdIdOf, ::testing::Values("desktop", "android", "ios", "ipad"));

// An iOS device whose extension refuses the advertising id, and one whose extension is missing.
class RefusingIos final : public platform::NativeExtensions {
public:
    class Side final : public platform::ExtensionContext {
    public:
        // Says no to the support question but still has a text ready for getUUID: a caller that
        // ignored the no would return that text and fail the test. Other functions, "isSupported"
        // among them, end in an ExtensionError.
        platform::ExtensionValue call(const std::string& function, const platform::ExtensionArgs&) override {
            if (function == "isSupportedIDFA") return false;
            if (function == "getUUID") return std::string("SHOULD-NOT-BE-READ");
            throw platform::ExtensionError("not here");
        }
    };
    // Knows the iOS side only; for another id, such as Android's, the null pointer means that the
    // side does not exist.
    std::shared_ptr<platform::ExtensionContext> createExtensionContext(const std::string& id) override {
        if (id == platform::TweetExtensions::kIosId) return std::make_shared<Side>();
        return nullptr;
    }
    void deliverReports() override {}
};

// Gives the same services with the extensions exchanged. The list is positional, so it must follow
// the member order of platform::Services. The tests declare the fake before the result, which
// keeps it alive for as long as the services are used.
platform::Services withExtensions(platform::Services s, platform::NativeExtensions& extensions) {
    return platform::Services{s.stage, s.device, s.clock, s.timers, s.frameLoop, s.audio, s.http,
                              s.files, s.browser, s.clipboard, extensions, s.notifications, s.web, s.video};
}

TEST(MyTweetAdId, AnIosDeviceThatRefusesTheIdGivesTheEmptyText) {
    GameOnDevice game{"ios", kHost};
    RefusingIos refusing;
    platform::Services services = withExtensions(game.device().services(), refusing);
    EXPECT_EQ(MyTweet(services, kHost, "カベミミ", "kabemi").get_ad_id(), "");
}

TEST(MyTweetAdId, AnAndroidSideThatIsMissingGivesTheErrorsMessage) {
    GameOnDevice game{"android", kHost};
    RefusingIos noAndroid;
    platform::Services services = withExtensions(game.device().services(), noAndroid);
    // The missing side does not surface as an exception: the error's message comes back in place
    // of the id.
    EXPECT_EQ(MyTweet(services, kHost, "カベミミ", "kabemi").get_ad_id(),
              "the tweet extension is not available on this device");
}

TEST(MyTweetApiLevel, OnlyAndroidHasOne) {
    GameOnDevice android{"android", kHost};
    EXPECT_EQ(tweetOn(android).get_api_level(), 30);
    GameOnDevice desktop{"desktop", kHost};
    EXPECT_EQ(tweetOn(desktop).get_api_level(), 0);
}

TEST(MyTweetPosting, IosPostsThePictureWithTheMessage) {
    GameOnDevice game{"ios", kHost};
    rt::BitmapData picture(64, 32);
    tweetOn(game)._send_for_image("答え", picture);
    ASSERT_EQ(game.device().extensions().posts().size(), 1u);
    const platform::TweetPost& post = game.device().extensions().posts()[0];
    EXPECT_EQ(post.side, "ios");
    EXPECT_EQ(post.text, kMessage);
    EXPECT_EQ(post.pictureWidth, 64);
    EXPECT_EQ(post.pictureHeight, 32);
}

// On iOS the text stays as it is and the movie address travels in the link field; on Android the
// address is appended after two line feeds and the link stays empty.
TEST(MyTweetPosting, IosSendsTheMovieAsALinkAndAndroidInTheText) {
    GameOnDevice ios{"ios", kHost};
    tweetOn(ios)._send_for_movie("答え", kMovie);
    ASSERT_EQ(ios.device().extensions().posts().size(), 1u);
    EXPECT_EQ(ios.device().extensions().posts()[0].text, kMessage);
    EXPECT_EQ(ios.device().extensions().posts()[0].link, kMovie);

    GameOnDevice android{"android", kHost};
    tweetOn(android)._send_for_movie("答え", kMovie);
    ASSERT_EQ(android.device().extensions().posts().size(), 1u);
    EXPECT_EQ(android.device().extensions().posts()[0].text, kMessage + "\n\n" + kMovie);
    EXPECT_EQ(android.device().extensions().posts()[0].link, "");
}

TEST(MyTweetPosting, AndroidPostsPictureAndMovieAddressTogether) {
    GameOnDevice game{"android", kHost};
    rt::BitmapData picture(10, 12);
    tweetOn(game)._send_for_image_movie("答え", picture, kMovie);
    ASSERT_EQ(game.device().extensions().posts().size(), 1u);
    EXPECT_EQ(game.device().extensions().posts()[0].text, kMessage + "\n\n" + kMovie);
    EXPECT_EQ(game.device().extensions().posts()[0].pictureHeight, 12);
}

TEST(MyTweetPosting, WindowsPostsThroughTheServersPage) {
    GameOnDevice game{"windows", kHost};
    rt::BitmapData picture(10, 10);
    tweetOn(game)._send_for_image_movie("答え", picture, kMovie);
    EXPECT_TRUE(game.device().extensions().posts().empty());
    // A picture is handed over, but the page's address carries just the escaped text with the
    // movie address; the picture has no place in it.
    EXPECT_EQ(game.device().browser().opened(),
              std::vector<std::string>{"http://127.0.0.1:8080/api_v1/tw_common.php?in_msg=" +
                                       MyUtil::escapeMessage(kMessage + "\n\n" + kMovie)});
}

TEST(MyTweetPosting, AnIosDeviceWithoutTheExtensionPostsThroughThePage) {
    GameOnDevice game{"ios", kHost};
    RefusingIos refusing;  // answers nothing to "isSupported"
    platform::Services services = withExtensions(game.device().services(), refusing);
    // The ExtensionError must lead to the page instead of reaching the caller. The text is empty
    // here, and the check looks for the page's path without comparing the message.
    MyTweet(services, kHost, "カベミミ", "kabemi")._send_for_movie("", kMovie);
    ASSERT_EQ(game.device().browser().opened().size(), 1u);
    EXPECT_NE(game.device().browser().opened()[0].find("/api_v1/tw_common.php?in_msg="), std::string::npos);
}

TEST(MyTweetStatus, AnyReportOfTheAndroidSideEndsTheApplication) {
    GameOnDevice game{"android", kHost};
    MyTweet tweet = tweetOn(game);
    game.device().tick();
    EXPECT_FALSE(game.device().frameLoop().quitRequested());
    game.device().extensions().sendStatus(platform::TweetExtensions::kAndroidId, "anything", "at all");
    game.device().tick();
    EXPECT_EQ(game.device().frameLoop().quitRequested(), 0);
}

}  // namespace
