/*
 * Holds back the device token and arriving payloads until deliverReports passes them to the
 * listeners; subscribe has no effect unless the manufacturer text contains "iOS".
 */
#include "platform/push/RemoteNotifications.h"

namespace platform {

RemoteNotifications::RemoteNotifications(const DeviceInfo& device, const Files& files)
    : device_(device), ids_(files) {}

bool RemoteNotifications::supported() const { return device_.manufacturer.find("iOS") != std::string::npos; }

std::vector<std::string> RemoteNotifications::supportedStyles() const {
    if (!supported()) return {};
    return {"alert", "badge", "sound"};
}

void RemoteNotifications::subscribe() {
    if (!supported()) return;
    ++subscriptions_;
    tokenDue_ = true;
}

void RemoteNotifications::removeListener(ListenerId id) {
    token_.remove(id) || notification_.remove(id);
}

void RemoteNotifications::deliverReports() {
    if (tokenDue_) {
        // Cleared before the emit, so a listener that subscribes again is served by the next call.
        // Several subscriptions before one call yield one token.
        tokenDue_ = false;
        token_.emit(ids_.deviceToken());
    }
    std::vector<std::string> due;
    // Payloads that a listener queues while this loop runs wait for the next call.
    due.swap(pendingNotifications_);
    for (const std::string& payload : due) notification_.emit(payload);
}

}  // namespace platform
