#pragma once

#include <functional>
#include <string_view>

#include "runtime/Event.h"

namespace rt {
class Stage;
}

// The keyboard of the desktop for one screen: while listening, every key the window delivers
// ("Enter", "Space", "Escape") goes to the handler. Stops listening when it goes.
class DesktopKeys {
public:
    using Handler = std::function<void(std::string_view key)>;

    DesktopKeys() = default;
    ~DesktopKeys();
    DesktopKeys(const DesktopKeys&) = delete;
    DesktopKeys& operator=(const DesktopKeys&) = delete;

    // Listening again replaces the handler.
    void listen(rt::Stage& stage, Handler handler);
    void stop();

private:
    rt::Stage* stage_ = nullptr;
    rt::ListenerId listener_ = 0;
};
