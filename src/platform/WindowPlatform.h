#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Services.h"

namespace platform {

struct WindowOptions {
    std::string device = "desktop";
    std::string language = "ja";
    std::filesystem::path dataDir;
    std::filesystem::path installedDir = KABEMI_INSTALLED_DIR;
};

// The platform of a real run: the SDL window and its input, the real clock, the SDL mixer (or
// silence when there is no sound device), libcurl, xdg-open and the SDL clipboard. run() drives
// the frame loop until the window is closed or the game quits.
class WindowPlatform {
public:
    // Null with `error` set to a sentence ("no display server was found (...)") when there is no
    // display server or the window cannot be made.
    static std::unique_ptr<WindowPlatform> open(const WindowOptions& options, std::string& error);
    ~WindowPlatform();
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    Services& services();
    // The exit code the game asked for (0 when the window was closed).
    int run();

    // Frames run, and of those the ones that showed a new picture (an idle stage shows none).
    std::uint64_t framesRendered() const;
    std::uint64_t framesShown() const;
    int windowPixelWidth() const;
    int windowPixelHeight() const;

private:
    struct Parts;
    explicit WindowPlatform(std::unique_ptr<Parts> parts);
    // Handles events until the frame due at `untilUs`; false as soon as an event changed the frame
    // rate from `fps`, so that the next frame is timed by the new rate.
    bool handleEvents(std::uint64_t untilUs, double fps);
    void handle(const void* sdlEvent);
    void applyKeepAwake();

    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Services> services_;
};

}  // namespace platform
