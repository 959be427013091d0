/*
 * Runs the game's services without a window, on a clock that moves only when the caller ticks or
 * advances it. One private structure owns the services, and the Services bundle handed to the game
 * is built from it. A tick sets the clock to the next frame's time, gives network answers a short
 * real wait, runs the shared frame steps and then calls the observer. Input and lifecycle calls
 * act at once, between ticks, and pictures are drawn only on request.
 */
#include "platform/HeadlessPlatform.h"

#include "platform/DisplayArea.h"
#include "platform/FramePacer.h"
#include "platform/FrameSteps.h"
#include "platform/SilentAudio.h"
#include "platform/VirtualClock.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/BitmapData.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"

namespace platform {

namespace {

// Takes the desktop device when the name is unknown; that second lookup is dereferenced unchecked,
// so "desktop" must remain a name makeDevice knows.
DeviceInfo deviceFor(const HeadlessOptions& o) {
    std::optional<DeviceInfo> d = makeDevice(o.device, o.language, o.installedDir);
    return d ? *d : *makeDevice("desktop", o.language, o.installedDir);
}

}  // namespace

// Declaration order matters here: members are built from top to bottom, and later ones are handed
// earlier ones. The options come first because the device and files are made from them, and the
// device, files and browser must stand before the extensions.
struct HeadlessPlatform::Parts {
    explicit Parts(HeadlessOptions o)
        : options(std::move(o)), device(deviceFor(options)), files(options.dataDir, options.installedDir) {}

    HeadlessOptions options;
    DeviceInfo device;
    // Before the stage, so that objects left on it can still ask the clock as they go.
    VirtualClock clock;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    Timers timers{clock};
    FrameLoop frameLoop{*stage};
    SilentAudio audio{clock};
    HttpClient http;
    Files files;
    RecordingBrowser browser;
    MemoryClipboard clipboard;
    TweetExtensions extensions{device, files, browser};
    RemoteNotifications notifications{device, files};
    WebLayer web{http, options.webTimeoutMs};
    VideoNetworks video{*stage, clock};
    FramePacer pacer;
    std::unique_ptr<rt::Renderer> renderer;  // made at the first screenshot
    HeadlessPlatform::FrameObserver observer;
    std::uint64_t ticks = 0;
};

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : parts_(std::make_unique<Parts>(std::move(options))),
      services_{*parts_->stage, parts_->device,  parts_->clock, parts_->timers,  parts_->frameLoop,
                parts_->audio,  parts_->http,    parts_->files, parts_->browser, parts_->clipboard,
                parts_->extensions, parts_->notifications, parts_->web, parts_->video} {}

// Members of Parts are destroyed in reverse order, so without this step the stage's children would
// outlive the timers, audio and web layer declared after the stage.
HeadlessPlatform::~HeadlessPlatform() {
    // Whatever the game left on the stage goes while every service is still there.
    parts_->stage->removeChildren();
}

void HeadlessPlatform::tick() {
    Parts& p = *parts_;
    // The clock moves before the frame steps, so timers falling due at this frame's time fire in
    // this tick and not the next.
    p.clock.setNowUs(p.pacer.nextFrameUs(p.frameLoop.effectiveFrameRate()));
    p.pacer.frameRan();
    // Loopback answers take real time: give them a moment so they arrive within a few ticks.
    if (p.http.inFlight() > 0) p.http.waitForActivity(p.options.httpWaitMs);
    if (p.web.busy()) p.web.waitForActivity(p.options.httpWaitMs);
    const auto began = std::chrono::steady_clock::now();
    runFrameSteps(services_);
    ++p.ticks;
    // The frame is already counted here, so an observer that reads tickCount() sees it included.
    if (p.observer) p.observer(std::chrono::steady_clock::now() - began);
}

// Replaces the earlier observer; an empty function turns observing off.
void HeadlessPlatform::observeFrames(FrameObserver observer) { parts_->observer = std::move(observer); }

void HeadlessPlatform::ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
}

void HeadlessPlatform::advance(std::uint64_t ms) {
    parts_->clock.advanceMs(ms);
    // The pacer counts frames from its anchor, so it has to learn of the jump. After one tick at
    // 24 frames a second and an advance of 900,000 ms, the next frame is counted from about
    // 900,041.7 ms, not from the old anchor near zero.
    parts_->pacer.restartAt(parts_->clock.nowUs());
}

// The web views lie over the stage and take the pointer first, as native views do.
void HeadlessPlatform::press(double x, double y) {
    if (!parts_->web.press(x, y)) parts_->stage->dispatchPointer(rt::PointerKind::Press, x, y);
}
// Unlike a press or release, a move goes straight to the stage without being offered to the web
// layer.
void HeadlessPlatform::move(double x, double y) { parts_->stage->dispatchPointer(rt::PointerKind::Move, x, y); }
void HeadlessPlatform::release(double x, double y) {
    if (!parts_->web.release(x, y)) parts_->stage->dispatchPointer(rt::PointerKind::Release, x, y);
}

void HeadlessPlatform::key(std::string_view name, bool shift) { parts_->stage->dispatchKey(name, shift); }

void HeadlessPlatform::tap(double x, double y) {
    press(x, y);
    release(x, y);
}

void HeadlessPlatform::pointerLeave() { parts_->stage->pointerLeft(); }

// Only tells the listeners: tick() does not look at the active state, so frames still run while
// suspended if the caller asks for them.
void HeadlessPlatform::suspend() { parts_->frameLoop.emitDeactivate(); }
void HeadlessPlatform::resume() { parts_->frameLoop.emitActivate(); }

bool HeadlessPlatform::screenshot(const std::filesystem::path& png) {
    Parts& p = *parts_;
    if (!p.renderer) p.renderer = std::make_unique<rt::Renderer>();
    // One stage point per pixel, the display area around the stage included.
    DisplayArea area = DisplayArea::forScreen(p.device.screenWidth, p.device.screenHeight);
    rt::BitmapData picture(area.width, area.height, false, 0xFF000000);
    const rt::Viewport viewport = rt::Viewport::showAll(area.width, area.height);
    p.renderer->renderStage(*p.stage, picture.surface(), viewport);
    // The web layer is drawn after the stage so that it covers it, and with the same viewport so
    // that both line up.
    cairo_t* cr = cairo_create(picture.surface());
    p.web.draw(cr, viewport);
    cairo_destroy(cr);
    picture.markChanged();
    return picture.writePng(png);
}

rt::Stage& HeadlessPlatform::stage() { return *parts_->stage; }
VirtualClock& HeadlessPlatform::clock() { return parts_->clock; }
Timers& HeadlessPlatform::timers() { return parts_->timers; }
FrameLoop& HeadlessPlatform::frameLoop() { return parts_->frameLoop; }
SilentAudio& HeadlessPlatform::audio() { return parts_->audio; }
HttpClient& HeadlessPlatform::http() { return parts_->http; }
Files& HeadlessPlatform::files() { return parts_->files; }
RecordingBrowser& HeadlessPlatform::browser() { return parts_->browser; }
MemoryClipboard& HeadlessPlatform::clipboard() { return parts_->clipboard; }
TweetExtensions& HeadlessPlatform::extensions() { return parts_->extensions; }
RemoteNotifications& HeadlessPlatform::notifications() { return parts_->notifications; }
WebLayer& HeadlessPlatform::web() { return parts_->web; }
VideoNetworks& HeadlessPlatform::video() { return parts_->video; }
DeviceInfo& HeadlessPlatform::device() { return parts_->device; }
std::uint64_t HeadlessPlatform::tickCount() const { return parts_->ticks; }

}  // namespace platform
