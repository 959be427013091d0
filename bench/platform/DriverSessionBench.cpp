// The headless driver's own cost: a scripted session of 24,000 ticks (over 16 minutes of play at
// 24 frames per second) without rendering, over a screen of a few hundred objects with clips,
// frame listeners, timers and taps. The target is well under 2 seconds for the whole session.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"

namespace {

constexpr int kSessionTicks = 24000;

std::shared_ptr<rt::Sprite> box(const std::string& name, double x, double y) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->graphics().beginFill(0x996633);
    s->graphics().drawRect(0, 0, 60, 40);
    s->graphics().endFill();
    return s;
}

// Ten rows of buttons, each with a playing clip and a frame listener, as a busy screen has.
void buildScreen(platform::HeadlessPlatform& p, std::vector<std::shared_ptr<platform::Timer>>& timers, long& work) {
    auto main = p.stage().addChild(std::make_shared<rt::Sprite>());
    main->setName("Main");
    for (int row = 0; row < 10; ++row) {
        auto line = main->addChild(std::make_shared<rt::Sprite>());
        line->setName("row" + std::to_string(row));
        for (int col = 0; col < 30; ++col) {
            auto b = line->addChild(box("btn" + std::to_string(col), col * 20.0, row * 100.0));
            b->addChild(std::make_shared<rt::MovieClip>())->setName("anim");
            b->addEventListener(rt::EventType::Release, [&work](rt::Event&) { ++work; });
        }
        line->addEventListener(rt::EventType::EnterFrame, [&work](rt::Event&) { ++work; });
    }
    for (int i = 0; i < 10; ++i) {
        auto t = p.timers().create(100 + i * 37, 0);
        t->onTick([&work] { ++work; });
        t->start();
        timers.push_back(t);
    }
}

std::string sessionScript() {
    std::ostringstream s;
    for (int minute = 0; minute < 24; ++minute) {
        s << "frames 989\n";  // with the drag's 11 ticks: 1000 a round
        s << "tap @Main/row" << minute % 10 << "/btn5\n";
        s << "expect @Main/row3/btn7/anim visible\n";
        s << "drag 100 100 300 500 10\n";
    }
    return s.str();
}

void BM_DriverSession(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "kabemi-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string script = sessionScript();
    long work = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::HeadlessPlatform p({.device = "android", .dataDir = folder});
        std::vector<std::shared_ptr<platform::Timer>> timers;
        buildScreen(p, timers, work);
        platform::ScriptDriver driver(p, nullptr);
        std::istringstream in(script);
        std::ostringstream errors;
        state.ResumeTiming();
        if (driver.run(in, "session", errors) != 0) state.SkipWithError(errors.str().c_str());
        if (p.tickCount() != kSessionTicks) state.SkipWithError("the session ran the wrong number of ticks");
    }
    benchmark::DoNotOptimize(work);
    state.counters["ticks"] = kSessionTicks;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DriverSession)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
