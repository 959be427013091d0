// From starting the kabemi process to its first drawn frame, on a fresh data folder each time
// (so the first-run keys are written and the built-in server makes its records): once with the
// driver (one tick, then a screenshot of it) and once in a window (closed after its first
// presented frame). Both times include the process's exit, so the figure is an upper bound.
// The target is 300 ms. The window run needs a display: xvfb-run -a bench_startup.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    fs::path dir = fs::temp_directory_path() / ("kabemi-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// Runs the program to its end; the exit status, or -1 when it could not be started.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& extraArgs) {
    fs::path dir = scratch();
    for (auto _ : state) {
        fs::path data = dir / "data";
        fs::remove_all(data);
        std::vector<std::string> args = {KABEMI_PROGRAM, "--data-dir", data.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        auto begin = std::chrono::steady_clock::now();
        int code = run(args);
        auto end = std::chrono::steady_clock::now();
        if (code != 0) {
            state.SkipWithError("kabemi did not end with exit code 0");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    fs::remove_all(dir);
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    fs::path dir = scratch();
    fs::path script = dir / "first-frame.txt";
    std::ofstream(script) << "frames 1\nscreenshot " << (dir / "first-frame.png").string() << "\nquit\n";
    timeRuns(state, {"--headless", "--script", script.string()});
}

void BM_StartToFirstFrameWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    timeRuns(state, {"--frames", "1"});
}

}  // namespace

BENCHMARK(BM_StartToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToFirstFrameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
