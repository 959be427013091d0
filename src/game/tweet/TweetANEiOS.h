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

// The iOS side of the tweet extension. Its yes/no questions are only asked on iOS (false
// elsewhere); a call that fails gives false, or the empty text for the advertising id.
class TweetANEiOS {
public:
    explicit TweetANEiOS(platform::Services& services);

    bool isSupported();
    void tweet_text(const std::string& text);
    void tweet_img(const std::string& text, const rt::BitmapData& picture);
    void tweet_url(const std::string& text, const std::string& link);
    bool isSupportedIDFA();
    std::string get_adid();

private:
    bool ask(const std::string& function);
    bool call(const std::string& function, const platform::ExtensionArgs& args, platform::ExtensionValue* result = nullptr);

    bool onIOS_;
    std::shared_ptr<platform::ExtensionContext> context_;
};
