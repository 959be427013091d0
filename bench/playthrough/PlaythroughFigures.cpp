// The figures of a real session: the whole playthrough (tools/playthrough) played by the driver on
// a 1080 x 1920 device, every frame drawn into a window of that size as the game's window draws it
// (the frame's steps, then the render and the show). Reports:
//   - the time from starting kabemi in its window to its first frame of the title screen (the
//     opening transition played at 24 frames a second), the median of five fresh starts;
//   - each screen's frame time, median and 99th percentile (target: a median of 4 ms or less);
//   - the resident memory after room 1 and after room 16 (target: 120 MB or less, growing by
//     less than 10 MB between them);
//   - the wall time of the same playthrough run headless by kabemi, the median of three runs.
// Exits with 1 when a target is missed. Needs a display large enough for the window: run.sh.

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "GameServer.h"
#include "platform/GameHooks.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"
#include "platform/SdlWindow.h"
#include "runtime/FreedMemory.h"
#include "runtime/library/Library.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kMedianTargetMs = 4;
constexpr double kMemoryTargetMb = 120;
constexpr double kGrowthTargetMb = 10;

double residentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[at];
}

// The screen a frame belongs to: the running scene, or the transition while one changes to the next.
std::string screenOf(const platform::GameHooks& game) {
    if (game.state().value("changing", false)) return "transition";
    std::string scene = game.sceneName();
    return scene.empty() ? "transition" : scene;
}

// The playthrough's script, written by kabemi-playthrough in a process of its own, so that this
// one holds only the game when its memory is read.
struct Session {
    fs::path folder = fs::temp_directory_path() / ("kabemi-playthrough-figures-" + std::to_string(getpid()));
    fs::path scriptFile = folder / "playthrough.txt";
    std::string script;

    Session() { fs::create_directories(folder); }
    ~Session() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // False (said) when the tool failed.
    bool writeScript() {
        ChildProcess tool(KABEMI_PLAYTHROUGH_PROGRAM, {"--out", scriptFile.string()}, folder / "tool.log");
        if (tool.wait() != 0) {
            std::cerr << "playthrough_figures: kabemi-playthrough failed:\n" << tool.output();
            return false;
        }
        std::ifstream in(scriptFile);
        script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
};

struct Figures {
    std::map<std::string, std::vector<double>> frameMs;
    double afterFirstRoomMb = 0, afterLastRoomMb = 0;
    std::vector<double> headlessSeconds;
    std::vector<double> titleSeconds;
};

// The playthrough in the window; false (said) when the window cannot be had or the script fails.
bool playInWindow(const Session& session, Figures& figures) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << "playthrough_figures: no display (" << SDL_GetError() << "): run bench/playthrough/run.sh\n";
        return false;
    }
    bool played = false;
    {
        app::Options options;
        app::GameServer server = app::GameServer::choose(options, session.folder / "window-data");
        rt::Library::shared().loadInstalled(KABEMI_INSTALLED_DIR);
        platform::HeadlessPlatform device({.device = "android", .dataDir = session.folder / "window-data"});
        std::string error;
        std::unique_ptr<platform::SdlWindow> window = platform::SdlWindow::open("カベミミ", kWidth, kHeight, error);
        if (!window) {
            std::cerr << "playthrough_figures: no window (" << error << ")\n";
        } else {
            std::cout << "window " << window->pixelWidth() << " x " << window->pixelHeight() << " pixels\n";
            std::unique_ptr<platform::GameHooks> game = app::createGame(device.services(), server.domain());
            device.observeFrames([&](Clock::duration steps) {
                const auto began = Clock::now();
                window->present(device.stage(), &device.web());
                std::chrono::duration<double, std::milli> frame = steps + (Clock::now() - began);
                figures.frameMs[screenOf(*game)].push_back(frame.count());
            });
            platform::ScriptDriver driver(device, game.get());
            std::istringstream lines(session.script);
            int rooms = 0, number = 0;
            played = true;
            for (std::string line; played && std::getline(lines, line) && !driver.finished();) {
                ++number;
                // The rooms' entries are marked "# 102号室 テレビの音: floor 1, plate 1".
                if (line.rfind("# ", 0) == 0 && line.find(": floor ") != std::string::npos && ++rooms == 2)
                    figures.afterFirstRoomMb = residentMb();
                if (line.rfind("# every question solved", 0) == 0) figures.afterLastRoomMb = residentMb();
                if (auto failure = driver.execute(line)) {
                    std::cerr << "playthrough_figures: line " << number << ": " << line << ": " << *failure << "\n";
                    played = false;
                }
            }
            device.observeFrames(nullptr);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return played;
}

// How long each of `runs` starts of kabemi with `arguments`, each on a fresh data folder, took to
// its end; false (said) when one failed.
bool timeRuns(const Session& session, std::vector<std::string> arguments, int runs, const std::string& what,
              std::vector<double>& seconds) {
    arguments.push_back("--data-dir");
    arguments.push_back("");
    for (int run = 0; run < runs; ++run) {
        arguments.back() = (session.folder / (what + "-data-" + std::to_string(run))).string();
        const auto began = Clock::now();
        ChildProcess kabemi(KABEMI_PROGRAM, arguments, session.folder / (what + ".log"));
        if (kabemi.wait() != 0) {
            std::cerr << "playthrough_figures: kabemi failed (" << what << "):\n" << kabemi.output();
            return false;
        }
        seconds.push_back(std::chrono::duration<double>(Clock::now() - began).count());
    }
    return true;
}

bool timeTitle(const Session& session, Figures& figures) {
    return timeRuns(session, {"--device", "android", "--until-title"}, 5, "title", figures.titleSeconds);
}

bool timeHeadless(const Session& session, Figures& figures) {
    return timeRuns(session, {"--headless", "--script", session.scriptFile.string()}, 3, "headless",
                    figures.headlessSeconds);
}

// Prints the figures; false when one misses its target.
bool report(const Figures& f) {
    bool met = true;
    std::cout << std::fixed << std::setprecision(2)
              << "\nstart to the first title frame, in the window: " << percentile(f.titleSeconds, 0.5) * 1000
              << " ms (median of " << f.titleSeconds.size() << " starts)\n";
    std::cout << "\nframe times at " << kWidth << " x " << kHeight
              << " (ms)\nscreen          frames   median      p99\n";
    for (const auto& [screen, ms] : f.frameMs) {
        double median = percentile(ms, 0.5);
        bool ok = median <= kMedianTargetMs;
        met = met && ok;
        std::cout << std::left << std::setw(14) << screen << std::right << std::setw(8) << ms.size() << std::setw(9)
                  << median << std::setw(9) << percentile(ms, 0.99) << (ok ? "" : "   over the 4 ms median") << "\n";
    }
    double growth = f.afterLastRoomMb - f.afterFirstRoomMb;
    bool memoryOk =
        f.afterLastRoomMb <= kMemoryTargetMb && f.afterFirstRoomMb <= kMemoryTargetMb && growth < kGrowthTargetMb;
    met = met && memoryOk;
    std::cout << std::setprecision(1) << "\nresident memory: " << f.afterFirstRoomMb << " MB after room 1, "
              << f.afterLastRoomMb << " MB after room 16 (" << std::showpos << growth << std::noshowpos << " MB)"
              << (memoryOk ? "" : "   over the target") << "\n";
    std::cout << std::setprecision(2) << "headless playthrough: " << percentile(f.headlessSeconds, 0.5)
              << " s wall time (median of " << f.headlessSeconds.size() << " runs)\n";
    return met;
}

}  // namespace

int main() {
    rt::returnFreedMemoryPromptly();  // as kabemi's own start does
    Session session;
    Figures figures;
    if (!session.writeScript() || !timeTitle(session, figures) || !playInWindow(session, figures) ||
        !timeHeadless(session, figures))
        return 1;
    return report(figures) ? 0 : 1;
}
