/*
 * Picks the notification environment out of the packaging descriptor at construction, then turns a
 * device token into a GET request to the push server. Control runs from `_regist` through the
 * token listener to `onToken`, and the server's answer ends in `detach`. Both steps capture
 * `shared_from_this()`, so the object must already be owned by a `shared_ptr` when `_regist` is
 * called.
 */
#include "system/services/PushRegistrarIOS.h"

#include "common/MyUtil.h"
#include "platform/Services.h"

namespace {

void eraseFirst(std::string& text, const std::string& piece) {
    std::size_t at = text.find(piece);
    if (at != std::string::npos) text.erase(at, piece.size());
}

void eraseAll(std::string& text, const std::string& piece) {
    // The search resumes at `at` itself, because the text behind the erased piece has moved up to
    // there. `piece` must not be empty, or the loop would never end.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
}

}  // namespace

PushRegistrarIOS::PushRegistrarIOS(platform::Services& services, std::string appId, std::string clientId,
                                   std::string pushDomain)
    : services_(services),
      app_id(std::move(appId)),
      client_id(std::move(clientId)),
      domain(std::move(pushDomain)),
      apn_div_(environmentOf(services.device.packagingDescriptor)) {}

std::optional<std::string> PushRegistrarIOS::environmentOf(std::string text) {
    // Blanks go first so that the fixed patterns below match however the descriptor is laid out:
    // `<!-- <string>production</string> -->` shrinks to the form erased below.
    for (const char* blank : {"\n", "\r", "\t", " ", "\u3000"}) eraseAll(text, blank);
    // A commented-out choice does not count.
    eraseFirst(text, "<!--<string>development</string>-->");
    eraseFirst(text, "<!--<string>production</string>-->");
    std::size_t production = text.find("<string>production</string>");
    // Production wins when both choices remain.
    if (production != std::string::npos && production > 0) return "production";
    if (text.find("<string>development</string>") != std::string::npos) return "development";
    return std::nullopt;
}

void PushRegistrarIOS::_regist() {
    if (!apn_div_) return;
    double now = static_cast<double>(services_.clock.unixSeconds());
    // A `regDate` of 0 means no attempt yet. After one at 1000, a call at 1059 is dropped and one
    // at 1060 goes through.
    if (regDate != 0 && now - regDate < REGIST_INTERVAL_SEC) return;
    // Set before the styles check, so an attempt that finds no supported style also uses up the
    // interval.
    regDate = now;
    platform::RemoteNotifications& notifications = services_.notifications;
    if (notifications.supportedStyles().empty()) return;
    if (tokenListener_ == 0) {
        // The listener keeps the registrar until its token has been sent.
        tokenListener_ = notifications.onToken([self = shared_from_this()](const std::string& token) { self->onToken(token); });
        // Notifications that arrive while the game runs change nothing in it.
        notificationListener_ = notifications.onNotification([](const std::string&) {});
    }
    notifications.subscribe();
}

void PushRegistrarIOS::onToken(const std::string& token) {
    std::string address = MyUtil::serverUrl(domain, "/APN/regist.php?registration_id=" + MyUtil::escapeMessage(token) +
                                                        "&app_id=" + MyUtil::escapeMessage(app_id) +
                                                        "&client_id=" + MyUtil::escapeMessage(client_id) +
                                                        "&apn_div=" + MyUtil::escapeMessage(*apn_div_));
    // A newer token replaces a report still under way.
    if (request_ != 0) services_.http.abort(request_);
    // The answer is only of interest to a debugger; there is no retry.
    request_ = services_.http.get(address, 0, [self = shared_from_this()](const platform::HttpResponse&) {
        self->request_ = 0;
        self->detach();
    });
}

void PushRegistrarIOS::detach() {
    services_.notifications.removeListener(tokenListener_);
    services_.notifications.removeListener(notificationListener_);
    // Zeroed ids let a later `_regist` add its listeners again.
    tokenListener_ = notificationListener_ = 0;
}
