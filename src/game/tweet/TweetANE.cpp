/*
 * Forwards requests to a native extension context and turns the answers into text. The public
 * methods pick a function name and its arguments; call() checks the context, converts the answer
 * through asText and turns an exception into its message. The constructor also ties the context's
 * status events to the frame loop, and the destructor unties them.
 */
#include "tweet/TweetANE.h"

#include "platform/Services.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/BitmapData.h"

namespace {

// What a call gives back as text: the game reads the Android side's answers as texts.
std::string asText(const platform::ExtensionValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    // to_string writes six decimals, so 3 becomes "3.000000".
    if (const auto* number = std::get_if<double>(&value)) return std::to_string(*number);
    return {};
}

}  // namespace

TweetANE::TweetANE(platform::Services& services)
    : context_(services.extensions.createExtensionContext(platform::TweetExtensions::kAndroidId)) {
    // The answer is dropped; without a context this call only yields the error text.
    call("adid_func", {std::string("adid_init")});
    if (context_) {
        platform::FrameLoop& loop = services.frameLoop;
        statusListener_ = context_->onStatus([&loop](const std::string&, const std::string&) { loop.quit(0); });
    }
}

TweetANE::~TweetANE() {
    // The context is shared and may outlive this object, so the listener is taken off explicitly.
    if (context_) context_->removeStatusListener(statusListener_);
}

std::string TweetANE::get_api_level() { return call("adid_func", {std::string("api_level")}); }

std::string TweetANE::get_adid() { return call("adid_func", {std::string("adid_get")}); }

std::string TweetANE::job_set(double milliseconds) { return call("job", {std::string("job_set"), milliseconds}); }

std::string TweetANE::cancel_job() { return call("job", {std::string("job_cancel"), 0.0}); }

std::string TweetANE::tweet_text(const std::string& text) { return call("tweet", {text}); }

std::string TweetANE::tweet_img(const std::string& text, const rt::BitmapData& picture) {
    return call("tweet", {text, picture.encodePng(), static_cast<double>(picture.width()),
                          static_cast<double>(picture.height()), std::string("png")});
}

std::string TweetANE::call(const std::string& function, const platform::ExtensionArgs& args) {
    try {
        // Thrown inside the try, so a missing context returns its message just as a failing call
        // does.
        if (!context_) throw platform::ExtensionError("the tweet extension is not available on this device");
        return asText(context_->call(function, args));
    } catch (const std::exception& e) {
        return e.what();
    }
}
