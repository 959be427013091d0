#pragma once

#include <memory>
#include <string>

namespace platform {
struct Services;
}
namespace rt {
class BitmapData;
}

class TweetANE;
class TweetANEiOS;

// The front end of the tweet extension: the device's advertising id, the Android API level, and
// posting the share message with a picture or a movie address, by the iOS side, the Android side
// or the server's posting page, whichever the device has.
class MyTweet {
public:
    // `domain` is the application server's host (the root's setting).
    MyTweet(platform::Services& services, const std::string& domain, const std::string& appName,
            const std::string& appPrefix);
    ~MyTweet();
    MyTweet(const MyTweet&) = delete;
    MyTweet& operator=(const MyTweet&) = delete;

    // The display name, the shared text and the landing address, a line each (no text line
    // when the text is empty).
    static std::string composeMessage(const std::string& appName, const std::string& landing,
                                      const std::string& sharedText);

    std::string get_ad_id();
    int get_api_level();
    void _send_for_image(const std::string& sharedText, const rt::BitmapData& picture);
    void _send_for_image_movie(const std::string& sharedText, const rt::BitmapData& picture,
                               const std::string& movieAddress);
    void _send_for_movie(const std::string& sharedText, const std::string& movieAddress);

    const std::string& landingAddress() const { return landing_; }

private:
    enum class Route { IOS, Android, Page };
    Route route();
    void postPicture(const std::string& message, const rt::BitmapData& picture);
    void postThroughPage(const std::string& message);

    platform::Services& services_;
    std::string domain_;
    std::string appName_;
    std::string sharePath_;
    std::string landing_;
    std::unique_ptr<TweetANE> android_;
    std::unique_ptr<TweetANEiOS> ios_;
    int api_level = 0;
};
