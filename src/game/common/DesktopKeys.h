#pragma once

#include <functional>
#include <string_view>

#include "runtime/Event.h"

namespace rt {
class DisplayObject;
class Stage;
struct Point;
}  // namespace rt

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

    // A key acts as the finger would, through the same handlers: a press and a release at a
    // stage point, or at the centre of an object's stage bounds (nothing while it is off the
    // stage).
    static void tapAt(rt::Stage& stage, const rt::Point& stagePoint);
    static void tapOn(const rt::DisplayObject& object);
    // Whether a key may press the button: it exists, is shown and takes presses.
    static bool pressable(const rt::DisplayObject* button);

private:
    rt::Stage* stage_ = nullptr;
    rt::ListenerId listener_ = 0;
};
