#pragma once

// The whole platform without a window, on a virtual clock: what tests of every area and the
// headless driver run the game on.
//
//   platform::HeadlessPlatform p({.device = "desktop", .dataDir = tmp});
//   Main game(p.services());          // or any code that takes platform::Services&
//   p.tick();                         // one frame: timers, reports, clips, frame listeners
//   p.ticks(24);                      // one second of frames
//   p.advance(900'000);               // jump the clock by 900 s (timers fire at the next tick)
//   p.tap(320, 560);                  // press and release at a stage point
//   p.browser().opened();             // addresses the game handed to the system
//   p.clipboard().text();
//   p.extensions().posts();           // what the tweet extension posted
//
// The clock starts at 0 ms; each tick moves it by one frame interval (1000/24 ms at the default
// rate, 1000 ms while the frame rate is 0). Sound is silent but its positions move with the clock.
// HTTP is real (loopback servers answer); while requests are in flight each tick waits briefly
// for their answers.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Services.h"

namespace rt {
class Stage;
}

namespace platform {

class SilentAudio;
class TweetExtensions;
class VirtualClock;

struct HeadlessOptions {
    std::string device = "desktop";
    std::filesystem::path dataDir;  // private storage; required
    std::filesystem::path installedDir = KABEMI_INSTALLED_DIR;
    std::string language = "ja";
    // Real milliseconds a tick may wait for HTTP answers while requests are in flight.
    int httpWaitMs = 20;
    // How long web views wait for a page or picture before reporting an error.
    int webTimeoutMs = WebLayer::kDefaultTimeoutMs;
};

class HeadlessPlatform {
public:
    // An unknown device name falls back to "desktop" (the command line checks names first).
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    Services& services() { return services_; }

    // One frame in the order of the frame loop: 1. due timers, 2. platform reports (HTTP answers,
    // end-of-pass sounds), 3.+4. the stage's tick (clips advance, then frame listeners).
    // Nothing is rendered, unless an observer draws it.
    void tick();
    // Called at the end of every tick with the real time its frame steps took (the wait for
    // loopback answers left out): a benchmark draws each frame into a window here.
    using FrameObserver = std::function<void(std::chrono::steady_clock::duration steps)>;
    void observeFrames(FrameObserver observer);
    void ticks(int n);
    // Moves the virtual clock without running a frame.
    void advance(std::uint64_t ms);

    // Pointer events at stage points, dispatched at once as between ticks.
    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);
    void tap(double x, double y);
    void pointerLeave();
    // A key going down, as the window delivers it (names as rt::Event::key).
    void key(std::string_view name, bool shift = false);

    // Device lifecycle as the driver's suspend and resume.
    void suspend();
    void resume();

    // Renders the stage (the device's display area around it) and writes a PNG. False on failure.
    bool screenshot(const std::filesystem::path& png);

    rt::Stage& stage();
    VirtualClock& clock();
    Timers& timers();
    FrameLoop& frameLoop();
    SilentAudio& audio();
    HttpClient& http();
    Files& files();
    RecordingBrowser& browser();
    MemoryClipboard& clipboard();
    TweetExtensions& extensions();
    RemoteNotifications& notifications();
    WebLayer& web();
    VideoNetworks& video();
    DeviceInfo& device();
    std::uint64_t tickCount() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    Services services_;
};

}  // namespace platform
