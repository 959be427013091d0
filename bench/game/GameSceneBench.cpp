// Frame cost of the game screen at a 1080 x 1920 window: the header, the room picture (a test
// picture with a zoom zone and its eye icon), the tap mark placed and blinking, the music and
// answer buttons. Each frame is one tick of the headless device (clips advance, the scene's loop
// runs) and one render, as the game loop does.
//
//   BM_GameScenePlaying: frames with the mark blinking over the picture.
//   BM_GameSceneZooming: every other second the zoom fade runs (24 frames through black and back),
//                        so half the timed frames are fade frames.
//
// Counters: median_ms, p90_ms, max_ms of the timed frames; fade_median_ms, the fade frames alone.
//
//   taskset -c 2 build/bench/bin/bench_game --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Game/StageControll.h"
#include "GameScene.h"
#include "Main.h"
#include "Popup/PopupParts.h"
#include "Popup/QuistionPop.h"
#include "lib/Pro.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"
#include "runtime/library/Library.h"
#include "system/text/TextManager.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFramesPerZoom = 48;

struct Game {
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("kabemi-bench-game-" + std::to_string(::getpid()));
    platform::HeadlessPlatform device{platform::HeadlessOptions{.dataDir = dataDir}};
    Main root{device.services()};
    std::shared_ptr<GameScene> scene;

    Game() {
        rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR);
        rt::Library::shared().loadFile(KABEMI_FIXTURE_ROOMS);
        StageControll::picturePrefix = "FixtureSet";
        root.textManager->addFile(Pro::QUEST_FILE);
        root.textManager->addFile(Pro::WORDS_FILE);
        root.pro->onCompleteLoader();
        // 1_2, played again in its room: no start animation, the question popup not yet open.
        Pro::currentStageNo = 2;
        root.pro->IDUpdateCheck();
        scene = root.root()->addChild(std::make_shared<GameScene>());
        scene->_start();
        device.ticks(12);
        // The question read and closed, the mark placed on the picture and blinking.
        if (auto close = popupPart<rt::DisplayObject>(scene->quistionPop.get(), "animIn/toClose")) {
            rt::Rectangle r = close->getBounds(close->root());
            device.tap(r.x + r.width / 2, r.y + r.height / 2);
        }
        device.ticks(12);
        device.tap(420, 640);
        scene->tapTenmetsu->gotoAndPlay(GameScene::TENMETSU_BLINK);
    }
    ~Game() {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
};

double millisecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void gameFrames(benchmark::State& state, bool zooming) {
    Game game;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const rt::Viewport viewport = rt::Viewport::showAll(kWidth, kHeight);
    rt::Renderer renderer;
    int frameNo = 0;
    auto frame = [&] {
        if (zooming && frameNo++ % kFramesPerZoom == 0) game.scene->stageBase->nextRoomSet(nullptr);
        game.device.tick();
        renderer.renderStage(game.device.stage(), target, viewport);
        cairo_surface_flush(target);
    };
    for (int i = 0; i < 24; ++i) frame();
    std::vector<double> times, fades;
    for (auto _ : state) {
        const bool fading = game.scene->stageBase->changeFlg != StageControll::CHANGE_NONE ||
                            (zooming && frameNo % kFramesPerZoom == 0);
        const double ms = millisecondsOf(frame);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        if (fading) fades.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    state.counters["max_ms"] = times.back();
    if (!fades.empty()) {
        std::sort(fades.begin(), fades.end());
        state.counters["fade_median_ms"] = fades[fades.size() / 2];
    }
    cairo_surface_destroy(target);
}

void BM_GameScenePlaying(benchmark::State& state) { gameFrames(state, false); }
void BM_GameSceneZooming(benchmark::State& state) { gameFrames(state, true); }
BENCHMARK(BM_GameScenePlaying)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_GameSceneZooming)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace

BENCHMARK_MAIN();
