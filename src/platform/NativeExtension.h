#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/Listeners.h"

namespace platform {

// What crosses into a native extension's function and back: nothing, a yes/no, a number, a text
// or raw bytes (a PNG picture).
using ExtensionValue = std::variant<std::monostate, bool, double, std::string, std::vector<std::uint8_t>>;
using ExtensionArgs = std::vector<ExtensionValue>;

// What a native function raises when it fails, as the phones' extension bridge raises an error;
// its text is the error's message.
class ExtensionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One extension's context: its functions called by name, and the status reports it sends
// (a code and a level). Reports queued by the native side reach the listeners at the
// platform-report step of a frame, never inside a call.
class ExtensionContext {
public:
    virtual ~ExtensionContext() = default;

    virtual ExtensionValue call(const std::string& function, const ExtensionArgs& args) = 0;

    ListenerId onStatus(std::function<void(const std::string& code, const std::string& level)> fn) {
        return status_.add(std::move(fn));
    }
    void removeStatusListener(ListenerId id) { status_.remove(id); }

    // Queues a status report, as the native side does when something happens on the device.
    void sendStatus(std::string code, std::string level) { pending_.push_back({std::move(code), std::move(level)}); }
    void deliverReports();

private:
    struct Report {
        std::string code;
        std::string level;
    };
    Listeners<const std::string&, const std::string&> status_;
    std::vector<Report> pending_;
};

// The extensions packaged with the application.
class NativeExtensions {
public:
    virtual ~NativeExtensions() = default;
    // The context of an extension id, or null when the device has no such extension.
    virtual std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionId) = 0;
    // Hands queued status reports of every context made to its listeners.
    virtual void deliverReports() = 0;
};

}  // namespace platform
