#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "platform/SdlWindow.h"
#include "platform/WindowPlatform.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"

// GCC and clang say in different ways that the address sanitizer is on.
#if defined(__SANITIZE_ADDRESS__)
#define KABEMI_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KABEMI_LEAK_CHECKER 1
#endif
#endif
#if defined(KABEMI_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace platform {
namespace {

// SDL's X11 and D-Bus backends keep caches inside libraries that SDL unloads when it quits, where
// the leak checker can no longer name them; what the window allocates is not checked for leaks.
// The same code paths without SDL run under the leak checker in the headless tests.
class LeakCheckPause {
public:
#if defined(KABEMI_LEAK_CHECKER)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#endif
};

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A virtual X server of our own for the length of a test; it tells its display number through a pipe.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// A window of the android profile on a virtual X server of its own, with SDL's dummy sound device
// unless a test asks for another.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        x = std::make_unique<Xvfb>();
        ASSERT_FALSE(x->display().empty()) << "Xvfb did not start";
        display = std::make_unique<platform_test::ScopedEnv>("DISPLAY", x->display().c_str());
    }
    std::unique_ptr<WindowPlatform> open(const char* audioDriver = "dummy") {
        platform_test::ScopedEnv audio("SDL_AUDIODRIVER", audioDriver);
        std::string error;
        auto window = WindowPlatform::open({.device = "android", .language = "ja", .dataDir = dir / "data"}, error);
        EXPECT_TRUE(window) << error;
        return window;
    }
    // A full-stage red box on the stage.
    std::shared_ptr<rt::Sprite> addBox(Services& s) {
        auto box = std::make_shared<rt::Sprite>();
        box->graphics().beginFill(0xFF0000);
        box->graphics().drawRect(0, 0, 640, 1120);
        s.stage.addChild(box);
        return box;
    }
    // Frame listener; a window that never closes fails the test instead of hanging it.
    void eachFrame(Services& s, std::function<void(int)> fn) {
        s.stage.addEventListener(rt::EventType::EnterFrame, [this, &s, fn](rt::Event&) {
            if (++frames > 2400) s.frameLoop.quit(99);
            fn(frames);
        });
    }

    std::unique_ptr<Xvfb> x;
    std::unique_ptr<platform_test::ScopedEnv> display;
    platform_test::ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
    TempDir dir;
    LeakCheckPause pause;
    int frames = 0;
};

TEST_F(WindowTest, OpensOnTheAndroidProfileRendersFramesAndClosesCleanly) {
    auto window = open();
    ASSERT_TRUE(window);
    Services& s = window->services();
    EXPECT_EQ(s.device.profile, "android");
    EXPECT_EQ(s.device.screenWidth, window->windowPixelWidth()) << "the screen is the window";
    EXPECT_NEAR(double(window->windowPixelHeight()) / window->windowPixelWidth(), 1920.0 / 1080.0, 0.01);
    addBox(s);

    int exiting = 0;
    s.frameLoop.onExiting([&] { ++exiting; });
    eachFrame(s, [](int frame) {
        // What the window manager sends when the player closes the window.
        if (frame == 30) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    // The real mixer plays through SDL's dummy device, which takes samples as a sound card would.
    platform_test::writeTone(dir / "tone.ogg", 22050, 1, 5.0);
    auto tone = s.audio.load(dir / "tone.ogg");
    ASSERT_TRUE(tone);
    ASSERT_TRUE(tone->pcm()) << "the window plays through the mixer, not the silent backend";
    EXPECT_NEAR(tone->lengthMs(), 5000, 5);
    auto channel = s.audio.play(tone, 0, 0.2);
    ASSERT_TRUE(channel);

    s.clipboard.setText("カベミミ\nアプリ→");
    EXPECT_EQ(s.clipboard.text(), "カベミミ\nアプリ→");

    EXPECT_EQ(window->run(), 0);
    EXPECT_EQ(exiting, 1);
    EXPECT_GT(channel->positionMs(), 0) << "the device has consumed some of the sound";
    EXPECT_GE(window->framesRendered(), 30u);
}

// Frames keep running for the game, but a stage where nothing changes costs no drawing.
TEST_F(WindowTest, AnIdleStageIsShownOnceAndAMovingOneEveryFrame) {
    auto window = open();
    ASSERT_TRUE(window);
    Services& s = window->services();
    auto box = addBox(s);
    std::uint64_t shownWhileIdle = 0;
    eachFrame(s, [&](int frame) {
        if (frame == 31) shownWhileIdle = window->framesShown();
        if (frame > 30) box->setX(frame);
        if (frame == 60) s.frameLoop.quit(0);
    });
    EXPECT_EQ(window->run(), 0);
    EXPECT_EQ(window->framesRendered(), 60u);
    // The first picture, and again when the window system uncovers or focuses the window.
    EXPECT_LE(shownWhileIdle, 3u);
    EXPECT_EQ(window->framesShown() - shownWhileIdle, 30u);
}

// The window's own pixels show the stage where it changed: a box that moves leaves its old place
// to the stage's colour and is seen at its new one, and an unchanged stage is not shown again.
TEST_F(WindowTest, TheWindowsPixelsFollowWhatTheStageRepaints) {
    auto platform = open();  // SDL's video for the test
    ASSERT_TRUE(platform);
    std::string error;
    auto window = SdlWindow::open("test", 640, 1120, error);
    ASSERT_TRUE(window) << error;
    rt::Stage stage;
    stage.setColor(0x336699);
    auto box = std::make_shared<rt::Sprite>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 100, 100);
    stage.addChild(box);
    const rt::Viewport viewport = rt::Viewport::showAll(window->pixelWidth(), window->pixelHeight());
    SDL_Surface* pixels = SDL_GetWindowSurface(SDL_GetWindowFromID(window->id()));
    ASSERT_TRUE(pixels);
    auto shownAt = [&](double stageX, double stageY) {
        const rt::Point p = viewport.toPixels({stageX, stageY});
        const auto* row = static_cast<const unsigned char*>(pixels->pixels) + int(p.y) * pixels->pitch;
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + int(p.x) * pixels->format->BytesPerPixel), pixels->format,
                   &r, &g, &b);
        return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
    };
    EXPECT_TRUE(window->present(stage));
    EXPECT_EQ(shownAt(50, 50), 0xFF0000u);
    EXPECT_EQ(shownAt(300, 500), 0x336699u);
    EXPECT_FALSE(window->present(stage)) << "nothing changed";
    box->setX(250);
    box->setY(450);
    EXPECT_TRUE(window->present(stage));
    EXPECT_EQ(shownAt(50, 50), 0x336699u);
    EXPECT_EQ(shownAt(300, 500), 0xFF0000u);
}

// Without a sound card the game says so in one line of its own, and ALSA keeps its complaints.
TEST_F(WindowTest, WithoutASoundCardItSaysSoOnceAndQuietly) {
    TempDir alsa;
    writeFile(alsa / "asound.conf", "");  // an ALSA with no card and no default device
    platform_test::ScopedEnv config("ALSA_CONFIG_PATH", (alsa / "asound.conf").c_str());
    std::string said;
    {
        platform_test::CapturedStderr captured;
        auto window = open("alsa");
        ASSERT_TRUE(window);
        platform_test::writeTone(dir / "tone.ogg", 22050, 1, 0.2);
        auto tone = window->services().audio.load(dir / "tone.ogg");
        ASSERT_TRUE(tone);
        EXPECT_FALSE(tone->pcm()) << "the silent backend plays it";
        said = captured.text();
    }
    EXPECT_EQ(said.rfind("kabemi: no sound device could be opened (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(WindowSmokeTest, WithoutADisplayServerItSaysSo) {
    platform_test::ScopedEnv display("DISPLAY", nullptr);
    platform_test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    platform_test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    TempDir dir;
    std::string error;
    auto window = WindowPlatform::open({.device = "desktop", .language = "ja", .dataDir = dir / "data"}, error);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(error.rfind("no display server was found", 0), 0u) << error;
}

}  // namespace
}  // namespace platform
