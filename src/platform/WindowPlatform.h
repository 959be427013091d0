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

    std::uint64_t framesRendered() const;
    int windowPixelWidth() const;
    int windowPixelHeight() const;

private:
    struct Parts;
    explicit WindowPlatform(std::unique_ptr<Parts> parts);
    void handleEvents(std::uint64_t untilUs);
    void handle(const void* sdlEvent);
    void applyKeepAwake();

    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Services> services_;
};

}  // namespace platform
