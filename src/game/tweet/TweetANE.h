#pragma once

#include <memory>
#include <string>

#include "platform/NativeExtension.h"

namespace platform {
struct Services;
}
namespace rt {
class BitmapData;
}

// The Android side of the tweet extension. Every call gives what the native side gives; a call
// that fails gives the error's message in place of its result. Any status report the native side
// sends ends the application.
class TweetANE {
public:
    explicit TweetANE(platform::Services& services);
    ~TweetANE();
    TweetANE(const TweetANE&) = delete;
    TweetANE& operator=(const TweetANE&) = delete;

    std::string get_api_level();
    std::string get_adid();
    std::string job_set(double milliseconds);
    std::string cancel_job();
    std::string tweet_text(const std::string& text);
    std::string tweet_img(const std::string& text, const rt::BitmapData& picture);

private:
    std::string call(const std::string& function, const platform::ExtensionArgs& args);

    std::shared_ptr<platform::ExtensionContext> context_;
    platform::ListenerId statusListener_ = 0;
};
