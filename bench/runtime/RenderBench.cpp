// Frame cost of a representative screen at a 1080 x 1920 window: a room-sized SVG picture, about
// 60 drawn shapes in button rows, 12 Japanese text fields and three clips tweening, ticked and
// drawn as the game loop does. Reports the median warm frame, the first frame of a new scene
// (cold caches) and the first frame of the process (fonts and art loaded too).
//
//   taskset -c 2 build/bin/bench_runtime --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/library/SvgArt.h"

namespace {

using namespace rt;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The art is shared by every scene, as the library shares it: only the first scene of the
// process pays for rasterising it.
std::shared_ptr<library::SvgPicture> roomArt() {
    static const std::shared_ptr<library::SvgPicture> picture = [] {
        std::string why;
        const auto file = std::filesystem::path(KABEMI_INSTALLED_DIR) / "art" / "loading_wall.svg";
        auto doc = library::SvgDocument::open(file, why);
        return doc ? library::SvgPicture::make(doc, "", why) : nullptr;
    }();
    return picture;
}

std::shared_ptr<DisplayObject> roomPicture() {
    if (auto picture = roomArt()) return std::make_shared<library::SvgArt>(picture, 640, 1120);
    // Without the art file: a picture of as many drawn paths.
    auto art = std::make_shared<Shape>();
    for (int i = 0; i < 200; ++i) {
        art->graphics().beginFill(0x806040 + i * 97, 0.8);
        art->graphics().moveTo(i * 3.2, 0);
        art->graphics().cubicCurveTo(i * 3.2 + 40, 300, i * 2.0, 700, 640 - i * 3.2, 1120);
        art->graphics().lineTo(0, 1120);
        art->graphics().endFill();
    }
    return art;
}

std::shared_ptr<Sprite> buttonRow(int row) {
    auto rowSprite = std::make_shared<Sprite>();
    rowSprite->setY(140 + row * 150);
    for (int i = 0; i < 5; ++i) {
        auto plate = rowSprite->addChild(std::make_shared<Shape>());
        plate->setX(40 + i * 116);
        plate->graphics().lineStyle(3, 0x5a3b26);
        plate->graphics().beginGradientFill(
            Gradient::linear({{0xfff2dc, 1, 0}, {0xe8c99a, 1, 1}}, {0, 0}, {0, 90}));
        plate->graphics().drawRoundRect(0, 0, 100, 90, 24);
        plate->graphics().endFill();
        auto badge = rowSprite->addChild(std::make_shared<Shape>());
        badge->setX(plate->x() + 78);
        badge->setY(16);
        badge->graphics().beginFill(0xd9534f);
        badge->graphics().drawCircle(0, 0, 12);
        badge->graphics().endFill();
    }
    return rowSprite;  // 10 shapes
}

std::shared_ptr<TextField> caption(int i) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.size = 22;
    f.color = 0x3b2a1e;
    t->setDefaultTextFormat(f);
    t->setWordWrap(true);
    t->setMultiline(true);
    t->setWidth(280);
    t->setHeight(70);
    t->setText("第" + std::to_string(i + 1) + "問　壁の向こうから聞こえる声は、誰のものだろう？");
    t->setX(i % 2 == 0 ? 30 : 330);
    t->setY(80 + (i / 2) * 150);
    return t;
}

// A clip that slides, fades or spins for ever: two keyframes and a tween back and forth.
std::shared_ptr<MovieClip> tweening(int kind) {
    auto def = std::make_shared<TimelineDef>();
    def->totalFrames = 48;
    auto marker = [] {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0xffcc00);
        s->graphics().drawCircle(0, 0, 30);
        s->graphics().beginFill(0x3b2a1e);
        s->graphics().drawRect(-10, -10, 20, 20);
        return s;
    };
    Keyframe a, b, c;
    a.start = 1, a.span = 24, b.start = 25, b.span = 23, c.start = 48, c.span = 1;
    for (Keyframe* k : {&a, &b, &c}) k->instance = Keyframe::Instance{marker, "mark", 1};
    a.tween = Tween{kind == 0 ? 100.0 : 0.0};
    b.tween = Tween{-50};
    a.props.x = c.props.x = 100;
    b.props.x = kind == 0 ? 540 : 100;
    a.props.y = b.props.y = c.props.y = 960 + kind * 40;
    b.props.alpha = kind == 1 ? 0.2 : 1;
    b.props.rotation = kind == 2 ? 180 : 0;
    b.props.scaleX = b.props.scaleY = kind == 2 ? 1.5 : 1;
    def->layers.push_back(Layer{"mark", {a, b, c}});
    auto clip = std::make_shared<MovieClip>(def);
    clip->setX(kind * 150);
    return clip;
}

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    int shapes = 0;
    int texts = 0;
    Scene() {
        stage->addChild(roomPicture());
        auto header = stage->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 4; ++i) {
            auto bar = header->addChild(std::make_shared<Shape>());
            bar->graphics().beginFill(0x3b2a1e, 0.85);
            bar->graphics().drawRoundRect(10 + i * 155, 10, 145, 56, 16);
            ++shapes;
        }
        auto rows = stage->addChild(std::make_shared<Sprite>());
        for (int r = 0; r < 6; ++r) {
            rows->addChild(buttonRow(r));
            shapes += 10;
        }
        auto texts_ = stage->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 12; ++i, ++texts) texts_->addChild(caption(i));
        for (int k = 0; k < 3; ++k) stage->addChild(tweening(k));
    }
};

double millisecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Frames onto one window surface: after the first, only what changed is repainted. With
// `fullRepaint`, every frame repaints the whole surface from the cached pictures.
void renderFrames(benchmark::State& state, bool fullRepaint) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const Viewport viewport = Viewport::showAll(kWidth, kHeight);
    Renderer renderer;
    auto frameOf = [&](Scene& scene) {
        return [&] {
            scene.stage->tick();
            if (fullRepaint) renderer.invalidate();
            renderer.renderStage(*scene.stage, target, viewport);
            cairo_surface_flush(target);
        };
    };
    // The first frame of the process pays for loading fonts and art as well.
    static double firstOfProcess = [&] {
        Scene first;
        return millisecondsOf(frameOf(first));
    }();
    Scene scene;
    renderer.invalidate();
    const auto frame = frameOf(scene);
    // A new scene: drawn directly on its first frame, its still parts cached on the second.
    const double cold = millisecondsOf(frame);
    const double caching = millisecondsOf(frame);
    for (int i = 0; i < 2; ++i) frame();
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = millisecondsOf(frame);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    state.counters["cold_scene_ms"] = cold;
    state.counters["second_frame_ms"] = caching;
    state.counters["cold_process_ms"] = firstOfProcess;
    state.counters["shapes"] = scene.shapes;
    state.counters["texts"] = scene.texts;
    cairo_surface_destroy(target);
}

void BM_RenderFrame(benchmark::State& state) { renderFrames(state, false); }
void BM_RenderFrameFullRepaint(benchmark::State& state) { renderFrames(state, true); }
BENCHMARK(BM_RenderFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(480);
BENCHMARK(BM_RenderFrameFullRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(480);

}  // namespace

BENCHMARK_MAIN();
