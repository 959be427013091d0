// Frame cost of the select screen at a 1080 x 1920 window, each frame one tick of the headless
// device and one render, as the game loop does.
//
//   BM_SelectBuildingDrag: the player drags the building: six floors with their sixteen doors in
//                          the scrolling group, the page buttons, the depth meter following the
//                          drag, the header over it all; one pointer move a frame (the finger
//                          goes up and down the screen).
//   BM_SelectRoomEntered:  the frames from a tap on the 101 door to its question plates: the door
//                          opening on a small view of the room's picture, the fade to black and
//                          back, the plates pulsing; then Escape and the fade back to the building
//                          (not timed), and again.
//
// Counters: median_ms, p90_ms, max_ms of the timed frames.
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

struct Game {
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("kabemi-bench-select-" + std::to_string(::getpid()));
    platform::HeadlessPlatform device{platform::HeadlessOptions{.device = "android", .dataDir = dataDir}};
    std::unique_ptr<Main> root;

    Game() {
        MainSetup setup;
        setup.domain.clear();
        setup.push_domain.clear();
        setup.registerScenes = registGameScenes;
        root = std::make_unique<Main>(device.services(), setup);
        runUntil("TitleScene");
        root->sceneController->toScene(SceneKind::named(SelectScene::CLASS_NAME), false);
        runUntil(SelectScene::CLASS_NAME);
    }
    ~Game() {
        root.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    void runUntil(const std::string& name) {
        SceneController& controller = *root->sceneController;
        for (int n = 0; n < 480; ++n) {
            device.tick();
            if (controller.getStartScene() && !controller.changing() && controller.getStartClass().name() == name &&
                !controller.loading()->parent())
                return;
        }
    }
};

struct FrameTimes {
    std::vector<double> times;
    void report(benchmark::State& state) {
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p90_ms"] = times[times.size() * 9 / 10];
        state.counters["max_ms"] = times.back();
    }
};

double millisecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SelectBuildingDrag(benchmark::State& state) {
    Game game;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const rt::Viewport viewport = rt::Viewport::showAll(kWidth, kHeight);
    rt::Renderer renderer;
    const double x = 320;
    double y = 300;
    int move = 0;
    game.device.press(x, y);
    auto frame = [&] {
        // Down the screen (showing higher floors), then back up.
        y += (move++ / kStrokeMoves) % 2 == 0 ? kStep : -kStep;
        game.device.move(x, y);
        game.device.tick();
        renderer.renderStage(game.device.stage(), target, viewport);
        cairo_surface_flush(target);
    };
    for (int i = 0; i < 10; ++i) frame();
    FrameTimes frames;
    for (auto _ : state) {
        const double ms = millisecondsOf(frame);
        state.SetIterationTime(ms / 1000);
        frames.times.push_back(ms);
    }
    game.device.release(x, y);
    frames.report(state);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_SelectBuildingDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(320);

void BM_SelectRoomEntered(benchmark::State& state) {
    Game game;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const rt::Viewport viewport = rt::Viewport::showAll(kWidth, kHeight);
    rt::Renderer renderer;
    auto& scene = dynamic_cast<SelectScene&>(*game.root->sceneController->getStartScene());
    auto frame = [&] {
        game.device.tick();
        renderer.renderStage(game.device.stage(), target, viewport);
        cairo_surface_flush(target);
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) frame();
    };
    const rt::Rectangle door = scene.stageDoors().door(1, 1)->getBounds(&game.device.stage());
    frames(10);
    FrameTimes timed;
    for (auto _ : state) {
        double total = 0;
        game.device.tap(door.x + door.width / 2, door.y + door.height / 2);
        for (int i = 0; i < 48 && scene.scrollStat() != SelectScene::SCROLL_ERIA_WAIT; ++i) {
            const double ms = millisecondsOf(frame);
            timed.times.push_back(ms);
            total += ms;
        }
        for (int i = 0; i < 6; ++i) {  // the fade back from black over the plates
            const double ms = millisecondsOf(frame);
            timed.times.push_back(ms);
            total += ms;
        }
        state.SetIterationTime(total / 1000);
        game.device.key("Escape");
        frames(24);
    }
    timed.report(state);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_SelectRoomEntered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace

BENCHMARK_MAIN();
