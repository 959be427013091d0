// Frame cost of the room pictures at a 1080 x 1920 window, drawn as the game screen shows them:
// the picture at the stage origin with an eye icon on its zoom zone. The cold frame is the first
// frame of a picture with nothing cached (its SVG file read and rasterised); every picture is
// timed cold and the slowest is the one reported and then drawn warm (ticked and redrawn, only
// what changed repainted).
//
//   taskset -c 2 build/bench/bin/bench_rooms --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/library/Library.h"

namespace {

using namespace rt;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

double millisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A room picture on a stage of its own, with the eye icon the room stage clip adds on a zoom
// zone of the first frame.
struct RoomScene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    RoomScene(Library& library, const std::string& name) {
        auto picture = library.create(name);
        stage->addChild(picture);
        auto* clip = picture->asClip();
        for (const auto& child : clip->children()) {
            if (child->name().rfind("zoomZone", 0) != 0) continue;
            auto eye = clip->addChild(library.create("IconEye"));
            eye->setX(child->x());
            eye->setY(child->y());
        }
    }
};

struct Window {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    Viewport viewport = Viewport::showAll(kWidth, kHeight);
    Renderer renderer;
    ~Window() { cairo_surface_destroy(target); }
    void frame(RoomScene& scene) {
        scene.stage->tick();
        renderer.renderStage(*scene.stage, target, viewport);
        cairo_surface_flush(target);
    }
};

std::vector<std::string> roomPictures(Library& library) {
    std::vector<std::string> names;
    for (const auto& name : library.symbolNames())
        if (name.rfind("StageSet", 0) == 0) names.push_back(name);
    return names;
}

// The cold first frame of the picture: a library of its own, so no art is cached yet.
double coldFrame(const std::string& name) {
    Library library;
    library.loadInstalled(KABEMI_INSTALLED_DIR);
    Window window;
    const auto t0 = std::chrono::steady_clock::now();
    RoomScene scene(library, name);
    window.frame(scene);
    return millisecondsSince(t0);
}

void BM_RoomFrame(benchmark::State& state) {
    Library library;
    library.loadInstalled(KABEMI_INSTALLED_DIR);
    // The screens before a room have loaded the fonts and drawn something already.
    {
        Window window;
        RoomScene warmUp(library, "Loading");
        window.frame(warmUp);
    }
    std::string slowest;
    double cold = -1;
    for (const auto& name : roomPictures(library)) {
        const double ms = coldFrame(name);
        if (ms > cold) cold = ms, slowest = name;
    }
    if (slowest.empty()) {
        state.SkipWithError("no room pictures in the library");
        return;
    }
    Window window;
    RoomScene scene(library, slowest);
    for (int i = 0; i < 3; ++i) window.frame(scene);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        window.frame(scene);
        const double ms = millisecondsSince(t0);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    state.SetLabel(slowest);
    state.counters["cold_ms"] = cold;
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
}
BENCHMARK(BM_RoomFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(480);

}  // namespace

BENCHMARK_MAIN();
