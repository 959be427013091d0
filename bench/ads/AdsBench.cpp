// The web views' cost in a frame, on the pages the game really shows, served by the real server
// on loopback: laying out and drawing the footer page, and a 1080 x 1920 frame with the footer
// and the answer popup's 540 x 450 rectangle showing over the stage.
//
//   taskset -c 2 build/bench/bin/bench_ads --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/HeadlessPlatform.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebAddress.h"
#include "runtime/Renderer.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "server/Config.h"
#include "server/Server.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr const char* kQuery = "?app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640&v_no=1.0.1&airVer=0&xram=1&ad_id=bench";

struct Site {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kabemi-bench-ads";
    std::unique_ptr<server::Server> server;
    Site() {
        std::string error;
        std::filesystem::create_directories(dir);
        server = std::make_unique<server::Server>(*server::loadConfig("", error), dir);
        server->start(0);
    }
    ~Site() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    std::string footer() const { return server->baseUrl() + "/ad/kabemi/kabemi_fotter.php" + kQuery; }
    std::string rectangle() const {
        return server->baseUrl() + "/ad/kabemi/kabemi_600_500.php" + std::string(kQuery) + "&width=540";
    }
};

Site& site() {
    static Site s;
    return s;
}

// A headless platform with the two banners loaded at their places.
struct BannerFrame {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kabemi-bench-ads-device";
    platform::HeadlessPlatform platform{{.device = "android", .dataDir = dir}};
    std::shared_ptr<platform::WebView> footer = platform.web().create();
    std::shared_ptr<platform::WebView> rectangle = platform.web().create();

    BannerFrame() {
        std::filesystem::create_directories(dir);
        auto room = std::make_shared<rt::Shape>();
        room->graphics().beginFill(0x8E5572);
        room->graphics().drawRect(0, 0, 640, 1120);
        platform.stage().addChild(room);
        int loaded = 0;
        for (auto* view : {&footer, &rectangle}) (*view)->onComplete([&] { ++loaded; });
        footer->setViewPort({0, 1037, 640, 100});
        rectangle->setViewPort({50, 330, 540, 450});
        footer->loadUrl(site().footer());
        rectangle->loadUrl(site().rectangle());
        for (int i = 0; i < 480 && loaded < 2; ++i) platform.tick();
    }
    ~BannerFrame() { std::filesystem::remove_all(dir); }
};

std::string footerHtml() {
    // The page as the view receives it, fetched through the platform's own client.
    platform::HttpClient http;
    std::string body;
    bool done = false;
    http.get(site().footer(), 5000, [&](const platform::HttpResponse& r) {
        body = r.body;
        done = true;
    });
    while (!done) {
        http.waitForActivity(50);
        http.poll();
    }
    return body;
}

void report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

// Parse, lay out and draw the footer page at the display scale of a 1080-wide screen, as a
// banner does each time its page arrives.
void BM_FooterPageLayoutAndDraw(benchmark::State& state) {
    const std::string html = footerHtml();
    const double scale = kWidth / 640.0;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, static_cast<int>(100 * scale));
    platform::SurfacePtr emblem;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::HtmlPage page(html, site().footer(), 640, 100);
        for (const std::string& address : page.pictures()) {
            if (!emblem)
                emblem = platform::ImageDecoder::decode(platform::web_address::dataBytes(address).value_or(""));
            page.setPicture(address, emblem);
        }
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, scale, scale);
        page.draw(cr);
        cairo_destroy(cr);
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    cairo_surface_destroy(target);
    report(state, ms);
}

// One window frame with both banners showing: the stage drawn, then the views' places cleared
// and the views drawn over it at 1080 x 1920, as the window composes them every frame.
void BM_FrameWithFooterAndRectangle(benchmark::State& state) {
    BannerFrame frame;
    cairo_surface_t* stage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* views = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const rt::Viewport viewport = rt::Viewport::showAll(kWidth, kHeight);
    rt::Renderer renderer;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.platform.tick();
        renderer.renderStage(frame.platform.stage(), stage, viewport);
        cairo_t* cr = cairo_create(views);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (const rt::Rectangle& r : frame.platform.web().areas(viewport))
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        frame.platform.web().draw(cr, viewport);
        cairo_destroy(cr);
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    state.counters["views"] = static_cast<double>(frame.platform.web().areas(viewport).size());
    cairo_surface_destroy(stage);
    cairo_surface_destroy(views);
    report(state, ms);
}

}  // namespace

BENCHMARK(BM_FooterPageLayoutAndDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(480);
BENCHMARK(BM_FrameWithFooterAndRectangle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(480);
BENCHMARK_MAIN();
