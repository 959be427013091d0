// Frame cost of the select screen at a 1080 x 1920 window, each frame one tick of the headless
// device and one render, as the game loop does.
//
//   BM_SelectBuildingDrag:  the player drags the building: six floors with their sixteen doors in
//                           the scrolling group, the page buttons, the depth meter following the
//                           drag, the header over it all; one pointer move a frame (the finger
//                           goes up and down the screen).
//   BM_SelectTapMarkBlink:  the building at rest on its first floor while the tap mark of the
//                           enterable door 101 blinks (its hand fading and bobbing): every frame.
//   BM_SelectDoorOpening:   the frame on which the tapped door 101 opens on a small view of its
//                           room's picture, once a round (tap, plates, Escape, the building again);
//                           first_ms is the first round's.
//   BM_SelectRoomEntered:   the frames from a tap on the 101 door to its question plates: the door
//                           opening, the fade to black and back, the plates pulsing; then Escape
//                           and the fade back to the building (not timed), and again.
//
// Counters: median_ms, p99_ms, max_ms of the timed frames.
//
//   taskset -c 2 build/bench/bin/bench_select --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Main.h"
#include "Select/Door.h"
#include "Select/StageDoors.h"
#include "SelectScene.h"
#include "common/RegistScenes.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"
#include "system/scene/SceneController.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
// The finger's stroke: 40 moves of 14 points, then back.
constexpr int kStrokeMoves = 40;
constexpr double kStep = 14;
// Frames from the tap on a door until its plates are in place, at most.
constexpr int kEnteringFrames = 48;
// The fade back from black over the plates.
constexpr int kFadeInFrames = 6;
// From Escape on the plates until the building is back and still.
constexpr int kLeavingFrames = 24;

// The game from its start up to a still select screen, drawn into a 1080 x 1920 window.
class SelectScreen {
    std::filesystem::path dataDir_ =
        std::filesystem::temp_directory_path() / ("kabemi-bench-select-" + std::to_string(::getpid()));

public:
    SelectScreen() {
        MainSetup setup;
        setup.domain.clear();
        setup.push_domain.clear();
        setup.registerScenes = registGameScenes;
        root_ = std::make_unique<Main>(device.services(), setup);
        runUntil("TitleScene");
        root_->sceneController->toScene(SceneKind::named(SelectScene::CLASS_NAME), false);
        runUntil(SelectScene::CLASS_NAME);
        target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        frames(10);
    }
    ~SelectScreen() {
        cairo_surface_destroy(target_);
        root_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    SelectScene& scene() const { return dynamic_cast<SelectScene&>(*root_->sceneController->getStartScene()); }
    Door& door101() const { return *scene().stageDoors().door(1, 1); }

    // One frame: the game's tick, then the window's picture.
    void frame() {
        device.tick();
        renderer_.renderStage(device.stage(), target_, viewport_);
        cairo_surface_flush(target_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The milliseconds of one frame.
    double timedFrame() {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    // A tap on door 101, its frames until the plates are in place and faded in (each timed and
    // handed to `seen` with whether the door opened on it), then Escape back to the building.
    void enterRoom101(const std::function<void(double ms, bool opened)>& seen) {
        const rt::Rectangle door = door101().getBounds(&device.stage());
        device.tap(door.x + door.width / 2, door.y + door.height / 2);
        auto timed = [&] {
            const bool wasOpen = door101().currentStatus() == Door::DOOR_STATUS_OPEN;
            const double ms = timedFrame();
            seen(ms, !wasOpen && door101().currentStatus() == Door::DOOR_STATUS_OPEN);
        };
        for (int i = 0; i < kEnteringFrames && scene().scrollStat() != SelectScene::SCROLL_ERIA_WAIT; ++i) timed();
        for (int i = 0; i < kFadeInFrames; ++i) timed();
        device.key("Escape");
        frames(kLeavingFrames);
    }

    platform::HeadlessPlatform device{platform::HeadlessOptions{.device = "android", .dataDir = dataDir_}};

private:
    void runUntil(const std::string& name) {
        SceneController& controller = *root_->sceneController;
        for (int n = 0; n < 480; ++n) {
            device.tick();
            if (controller.getStartScene() && !controller.changing() && controller.getStartClass().name() == name &&
                !controller.loading()->parent())
                return;
        }
    }

    std::unique_ptr<Main> root_;
    cairo_surface_t* target_ = nullptr;
    const rt::Viewport viewport_ = rt::Viewport::showAll(kWidth, kHeight);
    rt::Renderer renderer_;
};

struct FrameTimes {
    std::vector<double> times;
    void report(benchmark::State& state) {
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[times.size() * 99 / 100];
        state.counters["max_ms"] = times.back();
    }
};

void BM_SelectBuildingDrag(benchmark::State& state) {
    SelectScreen screen;
    const double x = 320;
    double y = 300;
    int move = 0;
    screen.device.press(x, y);
    auto step = [&] {
        // Down the screen (showing higher floors), then back up.
        y += (move++ / kStrokeMoves) % 2 == 0 ? kStep : -kStep;
        screen.device.move(x, y);
    };
    for (int i = 0; i < 10; ++i) {
        step();
        screen.frame();
    }
    FrameTimes frames;
    for (auto _ : state) {
        step();
        const double ms = screen.timedFrame();
        state.SetIterationTime(ms / 1000);
        frames.times.push_back(ms);
    }
    screen.device.release(x, y);
    frames.report(state);
}
BENCHMARK(BM_SelectBuildingDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(320);

void BM_SelectTapMarkBlink(benchmark::State& state) {
    SelectScreen screen;
    FrameTimes frames;
    for (auto _ : state) {
        const double ms = screen.timedFrame();
        state.SetIterationTime(ms / 1000);
        frames.times.push_back(ms);
    }
    if (!screen.door101().tapMark()->visible()) state.SkipWithError("door 101 shows no tap mark");
    frames.report(state);
}
BENCHMARK(BM_SelectTapMarkBlink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(480);

void BM_SelectDoorOpening(benchmark::State& state) {
    SelectScreen screen;
    FrameTimes opening;
    double first = -1;
    for (auto _ : state) {
        double total = 0;
        screen.enterRoom101([&](double ms, bool opened) {
            if (!opened) return;
            opening.times.push_back(ms);
            total += ms;
            if (first < 0) first = ms;
        });
        state.SetIterationTime(total / 1000);
    }
    if (opening.times.empty()) return state.SkipWithError("door 101 never opened");
    opening.report(state);
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_SelectDoorOpening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_SelectRoomEntered(benchmark::State& state) {
    SelectScreen screen;
    FrameTimes entering;
    for (auto _ : state) {
        double total = 0;
        screen.enterRoom101([&](double ms, bool) {
            entering.times.push_back(ms);
            total += ms;
        });
        state.SetIterationTime(total / 1000);
    }
    entering.report(state);
}
BENCHMARK(BM_SelectRoomEntered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace

BENCHMARK_MAIN();
