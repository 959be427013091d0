#pragma once

#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceIds.h"
#include "platform/Listeners.h"

namespace platform {

// The phones' remote notifications. On the iOS profiles a subscription is granted and the device
// token (made once, kept) follows at the next frame's platform reports; notifications arrive when
// tests or the driver send them. Elsewhere no style is supported and a subscription does nothing.
class RemoteNotifications {
public:
    RemoteNotifications(const DeviceInfo& device, const Files& files);

    // The notification styles the device can show ("alert", "badge", "sound"); empty when it has
    // no remote notifications.
    std::vector<std::string> supportedStyles() const;
    void subscribe();
    int subscriptions() const { return subscriptions_; }

    ListenerId onToken(std::function<void(const std::string&)> fn) { return token_.add(std::move(fn)); }
    ListenerId onNotification(std::function<void(const std::string&)> fn) { return notification_.add(std::move(fn)); }
    void removeListener(ListenerId id);

    // A notification from the push server, delivered at the next platform reports.
    void receive(std::string payload) { pendingNotifications_.push_back(std::move(payload)); }
    void deliverReports();

private:
    bool supported() const;

    const DeviceInfo& device_;
    DeviceIds ids_;
    int subscriptions_ = 0;
    bool tokenDue_ = false;
    std::vector<std::string> pendingNotifications_;
    Listeners<const std::string&> token_;
    Listeners<const std::string&> notification_;
};

}  // namespace platform
