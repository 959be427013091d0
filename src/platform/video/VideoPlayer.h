#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Sprite;
class Stage;
class TextField;
}  // namespace rt

namespace platform {

class Clock;

// What a played video came to.
struct PlayOutcome {
    double watchedSeconds = 0;
    double lengthSeconds = 0;
    bool skipped = false;
    bool clicked = false;  // the call-to-action was pressed
};

// The full-screen "video" of the simulated networks: a count-down panel over the whole stage
// with the network's name, a call-to-action and, where the network allows skipping, a close
// button. One plays at a time.
class VideoPlayer {
public:
    VideoPlayer(rt::Stage& stage, const Clock& clock);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // False when a video is already playing.
    bool play(const std::string& network, int seconds, bool skippable, std::function<void(const PlayOutcome&)> ended);
    bool playing() const { return panel_ != nullptr; }
    // Moves the count-down on; ends the video when its time is up.
    void update();

    // Where the player's buttons are, in stage points (for tests and the driver).
    static constexpr double kCloseX = 572, kCloseY = 68;
    static constexpr double kActionX = 320, kActionY = 960;

private:
    void finish(bool skipped);

    rt::Stage& stage_;
    const Clock& clock_;
    std::shared_ptr<rt::Sprite> panel_;
    std::shared_ptr<rt::TextField> countdown_;
    std::function<void(const PlayOutcome&)> ended_;
    std::uint64_t startMs_ = 0;
    int seconds_ = 0;
    bool clicked_ = false;
};

}  // namespace platform
