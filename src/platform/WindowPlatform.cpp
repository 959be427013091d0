#include "platform/WindowPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <future>
#include <iostream>
#include <string_view>

#include "platform/FramePacer.h"
#include "platform/FrameSteps.h"
#include "platform/RealClock.h"
#include "platform/SdlAudio.h"
#include "platform/SdlWindow.h"
#include "platform/SilentAudio.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/Stage.h"

namespace platform {

namespace {

// SDL's video subsystem for the life of the window; everything SDL made is gone before it quits.
// The last subsystem out shuts SDL down whole, which also closes its session-bus connection.
struct SdlVideo {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    // Why no window can be shown, or empty. Without a display SDL falls back to drivers that draw
    // nowhere; those count only when asked for by name.
    std::string problem() const {
        if (!ok) return std::string("no display server was found (") + SDL_GetError() + ")";
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        bool nowhere = driver == "offscreen" || driver == "dummy" || driver == "evdev";
        if (nowhere && !std::getenv("SDL_VIDEODRIVER")) return "no display server was found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return {};
    }
};

// The keys the game listens to, by the names rt::Event::key gives them; empty for the others.
std::string_view gameKeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Enter";
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        default: return {};
    }
}

// A held arrow key keeps moving; the other keys act once per press.
bool isArrow(std::string_view name) { return name == "Left" || name == "Right" || name == "Up" || name == "Down"; }

std::unique_ptr<Audio> openAudio(const Clock& clock) {
    std::string why;
    if (std::unique_ptr<SdlAudio> sdl = SdlAudio::open(why)) return sdl;
    std::cerr << "kabemi: no sound device could be opened (" << why << "); playing without sound\n";
    return std::make_unique<SilentAudio>(clock);
}

}  // namespace

struct WindowPlatform::Parts {
    std::unique_ptr<SdlVideo> video;
    DeviceInfo device;
    RealClock clock;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    Timers timers{clock};
    FrameLoop frameLoop{*stage};
    std::unique_ptr<Audio> audio;
    HttpClient http;
    std::unique_ptr<Files> files;
    XdgOpenBrowser browser;
    SdlClipboard clipboard;
    std::unique_ptr<TweetExtensions> extensions;
    std::unique_ptr<RemoteNotifications> notifications;
    WebLayer web{http};
    std::unique_ptr<VideoNetworks> videoNetworks;
    std::unique_ptr<SdlWindow> window;
    FramePacer pacer;
    std::uint64_t frames = 0;
    std::uint64_t shown = 0;
    // SDL holds the screen saver off for every window by default; the game decides here.
    bool screenSaverHeld = true;
};

std::unique_ptr<WindowPlatform> WindowPlatform::open(const WindowOptions& o, std::string& error) {
    auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    // Asked with nowhere to show a window, SDL would probe its back ends noisily and then settle on
    // one that draws nowhere.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display server was found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    parts->video = std::make_unique<SdlVideo>();
    error = parts->video->problem();
    if (!error.empty()) return nullptr;
    std::optional<DeviceInfo> device = makeDevice(o.device, o.language, o.installedDir);
    if (!device) {
        error = "unknown device \"" + o.device + "\"";
        return nullptr;
    }
    parts->device = *device;
    // Finding a sound device can take as long as opening the window (a tenth of a second probing
    // for one on a machine without any), so both happen at once.
    std::future<std::unique_ptr<Audio>> audio = std::async(std::launch::async, [&clock = parts->clock] {
        std::unique_ptr<Audio> opened = openAudio(clock);
        // SDL keeps its error text per thread; a thread SDL did not start must free it itself.
        SDL_TLSCleanup();
        return opened;
    });
    parts->window = SdlWindow::open("カベミミ", device->screenWidth, device->screenHeight, error);
    if (!parts->window) {
        error = "the window could not be opened (" + error + ")";
        return nullptr;
    }
    // The device's screen is the window: a taller window makes a taller display.
    parts->device.screenWidth = parts->window->pixelWidth();
    parts->device.screenHeight = parts->window->pixelHeight();
    parts->audio = audio.get();
    parts->files = std::make_unique<Files>(o.dataDir, o.installedDir);
    parts->extensions = std::make_unique<TweetExtensions>(parts->device, *parts->files, parts->browser);
    parts->notifications = std::make_unique<RemoteNotifications>(parts->device, *parts->files);
    return std::unique_ptr<WindowPlatform>(new WindowPlatform(std::move(parts)));
}

WindowPlatform::WindowPlatform(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {
    Parts& p = *parts_;
    p.videoNetworks = std::make_unique<VideoNetworks>(*p.stage, p.clock);
    services_.reset(new Services{*p.stage, p.device, p.clock, p.timers, p.frameLoop, *p.audio, p.http, *p.files,
                                 p.browser, p.clipboard, *p.extensions, *p.notifications, p.web, *p.videoNetworks});
}

WindowPlatform::~WindowPlatform() {
    // Whatever the game left on the stage goes while every service is still there.
    parts_->stage->removeChildren();
    services_.reset();
}

Services& WindowPlatform::services() { return *services_; }

std::uint64_t WindowPlatform::framesRendered() const { return parts_->frames; }
std::uint64_t WindowPlatform::framesShown() const { return parts_->shown; }
int WindowPlatform::windowPixelWidth() const { return parts_->window->pixelWidth(); }
int WindowPlatform::windowPixelHeight() const { return parts_->window->pixelHeight(); }

int WindowPlatform::run() {
    Parts& p = *parts_;
    p.pacer.restartAt(p.clock.nowUs());
    applyKeepAwake();
    while (!p.frameLoop.quitRequested()) {
        double fps = p.frameLoop.effectiveFrameRate();
        std::uint64_t due = p.pacer.nextFrameUs(fps);
        // A new rate (a resume from the slow suspended rate) sets a new time for the next frame.
        if (!handleEvents(due, fps)) continue;
        if (p.frameLoop.quitRequested()) break;
        std::uint64_t now = p.clock.nowUs();
        // After a stall (a slow frame, a dragged window) start counting again instead of racing.
        if (now > due + static_cast<std::uint64_t>(2e6 / fps)) p.pacer.restartAt(now);
        p.pacer.frameRan();
        runFrameSteps(*services_);
        applyKeepAwake();
        if (p.window->present(*p.stage, &p.web)) ++p.shown;
        ++p.frames;
    }
    return *p.frameLoop.quitRequested();
}

void WindowPlatform::applyKeepAwake() {
    bool wanted = parts_->frameLoop.keepAwake();
    if (wanted == parts_->screenSaverHeld) return;
    parts_->screenSaverHeld = wanted;
    if (wanted) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool WindowPlatform::handleEvents(std::uint64_t untilUs, double fps) {
    Parts& p = *parts_;
    SDL_Event event;
    for (;;) {
        std::uint64_t now = p.clock.nowUs();
        int waitMs = now >= untilUs ? 0 : static_cast<int>((untilUs - now + 999) / 1000);
        if (!SDL_WaitEventTimeout(&event, waitMs)) {
            if (p.clock.nowUs() >= untilUs) return true;
            continue;
        }
        handle(&event);
        if (p.frameLoop.quitRequested()) return true;
        if (p.frameLoop.effectiveFrameRate() != fps) return false;
    }
}

void WindowPlatform::handle(const void* sdlEvent) {
    Parts& p = *parts_;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_QUIT:
            p.frameLoop.emitExiting();
            // The game quits itself on exiting; with no game the window still closes.
            p.frameLoop.quit(0);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (p.frameLoop.active()) p.frameLoop.emitDeactivate();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    p.window->exposed();
                    if (!p.frameLoop.active()) p.frameLoop.emitActivate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    p.window->exposed();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    p.window->resized();
                    p.device.screenWidth = p.window->pixelWidth();
                    p.device.screenHeight = p.window->pixelHeight();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    p.stage->pointerLeft();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) p.window->toggleFullScreen();
            else if (std::string_view name = gameKeyName(e.key.keysym.sym); !name.empty() && (e.key.repeat == 0 || isArrow(name)))
                p.stage->dispatchKey(name, (e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive here too: SDL turns the primary finger into the left button.
            if (e.button.button == SDL_BUTTON_LEFT) {
                rt::Point at = p.window->toStage(e.button.x, e.button.y);
                // The web views lie over the stage and take the pointer first, as native views do.
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (down ? p.web.press(at.x, at.y) : p.web.release(at.x, at.y)) break;
                p.stage->dispatchPointer(down ? rt::PointerKind::Press : rt::PointerKind::Release, at.x, at.y);
            }
            break;
        case SDL_MOUSEMOTION: {
            rt::Point at = p.window->toStage(e.motion.x, e.motion.y);
            p.stage->dispatchPointer(rt::PointerKind::Move, at.x, at.y);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
