#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Event.h"

class Main;
namespace rt {
class Sprite;
}

// The full-display rectangle an immediate interstitial fades to before its video plays, and
// fades back from when the video ends: 0.2 opacity a frame either way.
class AntenSprite {
public:
    static constexpr double ALPHA_STEP = 0.2;

    explicit AntenSprite(Main& root);
    ~AntenSprite();
    AntenSprite(const AntenSprite&) = delete;
    AntenSprite& operator=(const AntenSprite&) = delete;

    // Fades in from 0 over everything on the root, in the colour of six hex digits (redrawn only
    // when it differs from the last); `opaque` runs on the frame it reaches full opacity.
    void interAntenLoop(const std::string& color, std::function<void()> opaque);
    // Fades out from full opacity and leaves the display at 0. Nothing unless fully opaque.
    void interMeitenLoop();

    bool opaque() const;
    const std::shared_ptr<rt::Sprite>& sprite() const { return sprite_; }
    const std::string& antenColor() const { return antenColor_; }

private:
    void draw(std::uint32_t rgb);
    void follow(double step, std::function<void()> done);
    void stopFollowing();

    Main& root_;
    std::shared_ptr<rt::Sprite> sprite_;
    std::string antenColor_;
    rt::ListenerId frameListener_ = 0;
};
