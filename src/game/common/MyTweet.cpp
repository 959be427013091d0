/*
 * Composes the share message and sends it by the way that suits the device. The public senders
 * build the text, route picks the iOS side, the Android side or the server's page, and the
 * matching branch posts it. The advertising id and API level use the same device tests, but the id
 * does not go through route.
 */
#include "common/MyTweet.h"

#include "common/MyUtil.h"
#include "platform/Services.h"
#include "tweet/TweetANE.h"
#include "tweet/TweetANEiOS.h"

namespace {

// The platform is found as a substring, in the manufacturer for iOS and Android but in the os text
// for Windows.
bool isIOS(const platform::DeviceInfo& d) { return d.manufacturer.find("iOS") != std::string::npos; }
bool isAndroid(const platform::DeviceInfo& d) { return d.manufacturer.find("Android") != std::string::npos; }
bool isWindows(const platform::DeviceInfo& d) { return d.os.find("Windows") != std::string::npos; }

std::string withMovie(const std::string& message, const std::string& movieAddress) {
    return message + "\n\n" + movieAddress;
}

}  // namespace

MyTweet::MyTweet(platform::Services& services, const std::string& domain, const std::string& appName,
                 const std::string& appPrefix)
    : services_(services),
      domain_(domain),
      appName_(appName),
      sharePath_("vx-" + appPrefix),
      landing_(MyUtil::serverUrl(domain, "/" + sharePath_)),
      android_(std::make_unique<TweetANE>(services)),
      ios_(std::make_unique<TweetANEiOS>(services)) {}

MyTweet::~MyTweet() = default;

std::string MyTweet::composeMessage(const std::string& appName, const std::string& landing,
                                    const std::string& sharedText) {
    // Name "A" with text "B" gives "A", "B" and the address line; an empty text gives just the
    // first and last, without a blank line between.
    std::string message = appName + "\n";
    if (!sharedText.empty()) message += sharedText + "\n";
    return message + "アプリ→" + landing;
}

std::string MyTweet::get_ad_id() {
    if (isWindows(services_.device)) return "windows dummy ad_id";
    // A device that is neither Windows nor iOS is asked through the Android side.
    if (!isIOS(services_.device)) return android_->get_adid();
    return ios_->get_adid();
}

int MyTweet::get_api_level() {
    if (!isAndroid(services_.device)) return 0;
    // 0 doubles as "not known yet", so a level once read is kept and the extension is not asked
    // again.
    if (api_level == 0) {
        try {
            api_level = std::stoi(android_->get_api_level());
        } catch (const std::exception&) {
            api_level = 0;  // an error text: asked again next time
        }
    }
    return api_level;
}

MyTweet::Route MyTweet::route() {
    // The iOS side is asked only on iOS; a device without its support posts through the page.
    if (isIOS(services_.device)) return ios_->isSupported() ? Route::IOS : Route::Page;
    // Android is the fallback for a device that is neither iOS nor Windows.
    return isWindows(services_.device) ? Route::Page : Route::Android;
}

void MyTweet::_send_for_image(const std::string& sharedText, const rt::BitmapData& picture) {
    postPicture(composeMessage(appName_, landing_, sharedText), picture);
}

void MyTweet::_send_for_image_movie(const std::string& sharedText, const rt::BitmapData& picture,
                                    const std::string& movieAddress) {
    postPicture(withMovie(composeMessage(appName_, landing_, sharedText), movieAddress), picture);
}

void MyTweet::_send_for_movie(const std::string& sharedText, const std::string& movieAddress) {
    std::string message = composeMessage(appName_, landing_, sharedText);
    switch (route()) {
        // The iOS side takes the movie address as its own argument; the other two get it inside
        // the text, after a blank line.
        case Route::IOS: ios_->tweet_url(message, movieAddress); break;
        case Route::Android: android_->tweet_text(withMovie(message, movieAddress)); break;
        case Route::Page: postThroughPage(withMovie(message, movieAddress)); break;
    }
}

void MyTweet::postPicture(const std::string& message, const rt::BitmapData& picture) {
    switch (route()) {
        case Route::IOS: ios_->tweet_img(message, picture); break;
        case Route::Android: android_->tweet_img(message, picture); break;
        // The page takes text only, so the picture is not sent on this route.
        case Route::Page: postThroughPage(message); break;
    }
}

void MyTweet::postThroughPage(const std::string& message) {
    // Escaping keeps the message in one query parameter: a line feed becomes %0A and an ampersand
    // %26.
    MyUtil::webOpen(MyUtil::serverUrl(domain_, "/api_v1/tw_common.php?in_msg=" + MyUtil::escapeMessage(message)));
}
