// Frame cost of the game screen with the answer popup open, at a 1080 x 1920 window: a
// full-screen room picture beneath, the light dimmer, the correct-answer layout with the
// captured answer picture, the story text, the keyword plate and the 540-wide banner slot.
// Each frame is one tick of the headless device (clips advance, the screen's loop steps the
// popup) and one render, as the game loop does.
//
//   BM_AnswerPopAnimating: frames of the result animation; a new popup opens every
//                          100 frames (the opening frame is counted too).
//   BM_AnswerPopResting:   frames after the animation, with the popup standing open.
//   BM_AnswerPopFullRepaint: resting frames that repaint the whole window from the cached
//                          pictures, as after an expose or a resize: the cost of drawing it all.
//
// Counters: median_ms, p90_ms, max_ms of the timed frames; opening_median_ms, the frames that
// open a new popup (building it and its first picture).
//
//   taskset -c 2 build/bench/bin/bench_popup --benchmark_counters_tabular=true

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
#include "Popup/AnswerPop.h"
#include "common/BaseScene.h"
#include "common/GameAdverts.h"
#include "lib/Pro.h"
#include "platform/HeadlessPlatform.h"
#include "runtime/BitmapData.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"
#include "runtime/library/Library.h"
#include "runtime/library/SvgArt.h"
#include "system/ads/AdManager.h"
#include "system/text/TextManager.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFramesPerOpening = 100;

// The game screen as far as the popup needs it: the room picture and the popup loop.
class RoomScreen : public BaseScene {
public:
    RoomScreen() {
        std::string why;
        if (auto art = rt::Library::shared().svgPicture("loading_wall.svg", "", why))
            room = addChild(std::make_shared<rt::library::SvgArt>(art, 640, 1120));
    }
    void play_loop() override { loopEndSteps(); }
    void openAnswer() {
        if (popup && popup->parent() == this) removeChild(popup);
        currentPopNo = POP_NO_NONE;
        popup = std::make_shared<AnswerPop>();
        yoyakuPopNo = 1;
    }

    std::shared_ptr<rt::DisplayObject> room;
    std::shared_ptr<AnswerPop> popup;

protected:
    void popupOpenFunc() override {
        BaseScene::popupOpenFunc();
        if (yoyakuPopNo <= 0) return;
        yoyakuPopNo = POP_NO_NONE;
        addChild(popup);
        // The room stage clip's capture of the answer spot.
        auto capture = std::make_shared<rt::BitmapData>(320, 200, false);
        if (room) capture->draw(*room, rt::Matrix::scaling(0.5, 0.5));
        popup->_set([] {}, true, capture);
        popup->wordGet(true, {1});
        currentPopNo = 1;
    }
    void _popup_loop() override { popup->play_loop_flg(); }
};

// The game's ad manager with its banners.
MainSetup withAdverts() {
    MainSetup setup;
    setup.makeAdManager = makeGameAdManager;
    return setup;
}

struct Game {
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("kabemi-bench-popup-" + std::to_string(::getpid()));
    platform::HeadlessPlatform device{platform::HeadlessOptions{.dataDir = dataDir}};
    Main root{device.services(), withAdverts()};
    std::shared_ptr<RoomScreen> screen;

    Game() {
        rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR);
        root.textManager->addFile(Pro::QUEST_FILE);
        root.textManager->addFile(Pro::WORDS_FILE);
        root.pro->onCompleteLoader();
        // The store-review gate open: the layout with the banner's slot.
        static_cast<AdManager&>(*root.adManager).checkOKFlg = 1;
        screen = root.root()->addChild(std::make_shared<RoomScreen>());
        screen->_start();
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

enum class Mode { Animating, Resting, FullRepaint };

void answerFrames(benchmark::State& state, Mode mode) {
    const bool resting = mode != Mode::Animating;
    Game game;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const rt::Viewport viewport = rt::Viewport::showAll(kWidth, kHeight);
    rt::Renderer renderer;
    int frameNo = 0;
    bool opening = false;
    auto frame = [&] {
        opening = !resting && frameNo++ % kFramesPerOpening == 0;
        if (opening) game.screen->openAnswer();
        game.device.tick();
        if (mode == Mode::FullRepaint) renderer.invalidate();
        renderer.renderStage(game.device.stage(), target, viewport);
        cairo_surface_flush(target);
    };
    if (resting) {
        game.screen->openAnswer();
        for (int i = 0; i < kFramesPerOpening; ++i) frame();
    }
    std::vector<double> times, openings;
    for (auto _ : state) {
        const double ms = millisecondsOf(frame);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        if (opening) openings.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    state.counters["max_ms"] = times.back();
    if (!openings.empty()) {
        std::sort(openings.begin(), openings.end());
        state.counters["opening_median_ms"] = openings[openings.size() / 2];
    }
    cairo_surface_destroy(target);
}

void BM_AnswerPopAnimating(benchmark::State& state) { answerFrames(state, Mode::Animating); }
void BM_AnswerPopResting(benchmark::State& state) { answerFrames(state, Mode::Resting); }
void BM_AnswerPopFullRepaint(benchmark::State& state) { answerFrames(state, Mode::FullRepaint); }
BENCHMARK(BM_AnswerPopAnimating)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_AnswerPopResting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_AnswerPopFullRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace

BENCHMARK_MAIN();
