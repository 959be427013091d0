// The frame in which a music track starts: the call the frame thread makes when a scene starts
// its track or the music button steps to the next one, over the game's own files and the real
// mixer, with a device thread pulling the mix meanwhile. The target is 5 ms at most; decoding a
// track whole (what the frame used to wait for) is measured beside it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lib/SoundMaster.h"
#include "platform/MixerAudio.h"
#include "platform/OggFile.h"
#include "system/sound/MySoundManager.h"

namespace {

constexpr int kRate = 44100;
const std::vector<std::string> kTracks = {"MainBGM", "BGM1", "BGM2", "BGM3", "BGM4"};

std::filesystem::path soundFolder() { return std::filesystem::path(KABEMI_INSTALLED_DIR) / "sound"; }

// Pulls 1024 frames every 23 ms, as the audio device does.
class DeviceThread {
public:
    explicit DeviceThread(platform::Mixer& mixer)
        : thread_([&mixer](std::stop_token stop) {
              std::vector<float> out(1024 * 2);
              while (!stop.stop_requested()) {
                  mixer.mix(out.data(), 1024);
                  std::this_thread::sleep_for(std::chrono::milliseconds(23));
              }
          }) {}

private:
    std::jthread thread_;
};

// The engine as the catalogue registers the music: every track, 30000 passes.
struct MusicEngine {
    MusicEngine() : sm(audio, soundFolder(), [] { return false; }) {
        for (const std::string& track : kTracks) sm.addBGM(track, track, 0, 30000, 1.0);
    }
    platform::MixerAudio audio{kRate};
    MySoundManager sm;
    DeviceThread device{audio.mixer()};
};

// A scene starts with its track from silence (scene start, resume after a long absence).
void BM_SceneStartsItsTrack(benchmark::State& state) {
    MusicEngine e;
    const std::string& track = kTracks[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        e.sm.playBGM(track);
        state.PauseTiming();
        e.sm.stopBGM();
        e.audio.deliverReports();  // the next frame lets the stopped pass go
        state.ResumeTiming();
    }
    state.SetLabel(track);
}
BENCHMARK(BM_SceneStartsItsTrack)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The music button: the playing track stops and the next one starts, in one call.
void BM_MusicButtonStepsToTheNextTrack(benchmark::State& state) {
    MusicEngine e;
    std::size_t next = 0;
    e.sm.playBGM(kTracks[next]);
    for (auto _ : state) {
        next = (next + 1) % kTracks.size();
        e.sm.playBGM(kTracks[next]);
        e.audio.deliverReports();
    }
}
BENCHMARK(BM_MusicButtonStepsToTheNextTrack)->Unit(benchmark::kMillisecond);

// Resume: a paused track starts again from its position.
void BM_ResumeFromAPosition(benchmark::State& state) {
    MusicEngine e;
    e.sm.playBGM("MainBGM");
    for (auto _ : state) {
        state.PauseTiming();
        e.sm.chudanBGM();
        e.sm.bgm("MainBGM")->chudan_position = 30000;
        e.audio.deliverReports();
        state.ResumeTiming();
        e.sm.rePlayBGM();
    }
}
BENCHMARK(BM_ResumeFromAPosition)->Unit(benchmark::kMillisecond);

// For comparison: decoding a track whole, which the starting frame used to wait for.
void BM_DecodeATrackWhole(benchmark::State& state) {
    const std::string& track = kTracks[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(platform::decodeOgg(soundFolder() / (track + ".ogg"), kRate));
    state.SetLabel(track);
}
BENCHMARK(BM_DecodeATrackWhole)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
