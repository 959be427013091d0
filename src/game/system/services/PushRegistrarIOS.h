#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Http.h"
#include "platform/Listeners.h"

namespace platform {
struct Services;
}

// Asks the device for remote notifications and registers its device token with the push server.
// Its subscription keeps it alive from `_regist` until the token has been sent, so whoever starts
// it may let it go at once.
class PushRegistrarIOS : public std::enable_shared_from_this<PushRegistrarIOS> {
public:
    // `domain` is the push server's host.
    PushRegistrarIOS(platform::Services& services, std::string app_id, std::string client_id, std::string domain);
    PushRegistrarIOS(const PushRegistrarIOS&) = delete;
    PushRegistrarIOS& operator=(const PushRegistrarIOS&) = delete;

    // Subscribes, at most once a minute. Does nothing when no environment was found.
    void _regist();

    // The notification environment of the packaging descriptor: "production", "development", or
    // nothing when it names neither.
    static std::optional<std::string> environmentOf(std::string descriptor);

    const std::optional<std::string>& apn_div() const { return apn_div_; }
    double regDate = 0;

    static constexpr double REGIST_INTERVAL_SEC = 60;

private:
    void onToken(const std::string& token);
    void detach();

    platform::Services& services_;
    std::string app_id;
    std::string client_id;
    std::string domain;
    std::optional<std::string> apn_div_;
    platform::ListenerId tokenListener_ = 0;
    platform::ListenerId notificationListener_ = 0;
    platform::RequestId request_ = 0;
};
