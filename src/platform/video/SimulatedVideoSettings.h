#pragma once

#include <string>

namespace platform {

// How a simulated network behaves, read from the key the application server hands out for it:
// the key, then optionally "?" and name=value pairs joined by "&":
//   fill=0         never has a video to show
//   cache_ms=1500  how long after set-up (and after each play) a video is ready
//   seconds=5      how long a video plays
//   skip=0         no close button: the video plays to its end
//   fail=play      asked to play, it shows nothing and reports the play as failed
//   fail=silent    it plays, but never reports the end (the game waits for ever)
// So the server's settings decide fill, length and failures, never the game's code.
struct SimulatedVideoSettings {
    enum class Failure { None, Play, Silent };

    bool fill = true;
    int cacheMs = 1500;
    int seconds = 5;
    bool skippable = true;
    Failure failure = Failure::None;

    static SimulatedVideoSettings fromKey(const std::string& key);
};

}  // namespace platform
