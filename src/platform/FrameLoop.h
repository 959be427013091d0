#pragma once

#include <optional>

#include "platform/Listeners.h"

namespace rt {
class Stage;
}

namespace platform {

// The frame rate and the device lifecycle. The window or the headless driver runs the ticks;
// this holds what the game sets and subscribes to. The rate is the stage's (rt::Stage::frameRate),
// so setting it on either is the same.
class FrameLoop {
public:
    explicit FrameLoop(rt::Stage& stage) : stage_(stage) {}

    static constexpr double kDefaultFrameRate = 24;
    // The rate the loop falls to while the frame rate is set to 0 (or anything below this).
    static constexpr double kMinimumFrameRate = 1;
    static constexpr double kMaximumFrameRate = 1000;

    // The rate as set (0 stays 0, so it can be read back and restored).
    double frameRate() const;
    void setFrameRate(double fps);
    // The rate the loop actually runs at: the set rate, at least the minimum.
    double effectiveFrameRate() const;
    double frameIntervalMs() const { return 1000.0 / effectiveFrameRate(); }

    // Lifecycle: deactivate on focus loss or minimising (headless: suspend), activate on
    // regaining it (headless: resume), exiting when the window is closed.
    ListenerId onActivate(std::function<void()> fn) { return activate_.add(std::move(fn)); }
    ListenerId onDeactivate(std::function<void()> fn) { return deactivate_.add(std::move(fn)); }
    ListenerId onExiting(std::function<void()> fn) { return exiting_.add(std::move(fn)); }
    void removeListener(ListenerId id);

    // Emitted by the window or the driver. A repeated deactivate or activate is sent on all the
    // same: the game decides what a second one means.
    void emitActivate();
    void emitDeactivate();
    void emitExiting();
    bool active() const { return active_; }

    // The system's idle mode: while kept awake the screen does not blank (the window holds off the
    // screen saver). Off by default, as on the phones.
    void setKeepAwake(bool on) { keepAwake_ = on; }
    bool keepAwake() const { return keepAwake_; }
    // The phones' ambient audio mode (mix with other sound, follow the silent switch). The desktop
    // always mixes, so it is only remembered.
    void setAmbientAudio(bool on) { ambientAudio_ = on; }
    bool ambientAudio() const { return ambientAudio_; }

    // Ends the run after the present tick with this exit code.
    void quit(int exitCode);
    std::optional<int> quitRequested() const { return exitCode_; }

private:
    rt::Stage& stage_;
    bool active_ = true;
    bool keepAwake_ = false;
    bool ambientAudio_ = false;
    std::optional<int> exitCode_;
    Listeners<> activate_;
    Listeners<> deactivate_;
    Listeners<> exiting_;
};

}  // namespace platform
