/*
 * Runs the requests through two private helpers. call() reports success as a bool and hands the
 * answer out through an optional pointer; ask() builds on it for yes/no questions and adds the
 * platform test. The tweet methods drop call()'s result.
 */
#include "tweet/TweetANEiOS.h"

#include "platform/Services.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/BitmapData.h"

TweetANEiOS::TweetANEiOS(platform::Services& services)
    : onIOS_(services.device.manufacturer.find("iOS") != std::string::npos),
      context_(services.extensions.createExtensionContext(platform::TweetExtensions::kIosId)) {}

bool TweetANEiOS::isSupported() { return ask("isSupported"); }

void TweetANEiOS::tweet_text(const std::string& text) { call("tweetWithText", {text}); }

void TweetANEiOS::tweet_img(const std::string& text, const rt::BitmapData& picture) {
    call("tweetWithTextImage", {text, picture.encodePng()});
}

void TweetANEiOS::tweet_url(const std::string& text, const std::string& link) {
    call("tweetWithTextURL", {text, link});
}

bool TweetANEiOS::isSupportedIDFA() { return ask("isSupportedIDFA"); }

std::string TweetANEiOS::get_adid() {
    platform::ExtensionValue id;
    // The support question goes through ask(), so off iOS getUUID is never requested.
    if (!isSupportedIDFA() || !call("getUUID", {}, &id)) return {};
    const auto* text = std::get_if<std::string>(&id);
    return text ? *text : std::string();
}

bool TweetANEiOS::ask(const std::string& function) {
    platform::ExtensionValue answer;
    if (!onIOS_ || !call(function, {}, &answer)) return false;
    const auto* yes = std::get_if<bool>(&answer);
    // An answer of another type than bool counts as no.
    return yes && *yes;
}

bool TweetANEiOS::call(const std::string& function, const platform::ExtensionArgs& args,
                       platform::ExtensionValue* result) {
    try {
        if (!context_) return false;
        platform::ExtensionValue answer = context_->call(function, args);
        // Written only on success: after a false return the caller's value is unchanged.
        if (result) *result = std::move(answer);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
