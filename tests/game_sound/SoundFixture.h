#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Audio.h"
#include "platform/HeadlessPlatform.h"
#include "platform/SilentAudio.h"
#include "system/sound/MySoundManager.h"


// The game's sound folder as installed.
std::filesystem::path installedSoundFolder();

// Lengths of the library sounds the engine tests play (they are the game's own files).
constexpr double kMainBgmMs = 50000;  // MainBGM
constexpr double kPiMs = 460;         // PiSE
constexpr double kEnterMs = 90;       // EnterSE

// The engine on the headless platform: silent sound whose positions move with the virtual clock,
// and frames that run the engine's per-frame step.
class SoundEngineFixture : public ::testing::Test {
protected:
    SoundEngineFixture();

    // One frame is 1000/24 ms of playback.
    void frames(int n) { platform_.ticks(n); }
    // Frames until the clock has moved by at least ms.
    void playFor(double ms);
    double nowMs() const;

    MySound& music(const std::string& name) { return *sm.bgm(name); }
    MySound& effect(const std::string& name) { return *sm.se(name); }
    double volumeOf(const MySound& sound) const { return sound.soundChannel ? sound.soundChannel->volume() : -1; }
    double positionOf(const MySound& sound) const { return sound.soundChannel ? sound.soundChannel->positionMs() : -1; }

    TempDir dir_;
    platform::HeadlessPlatform platform_;
    bool suspended = false;
    MySoundManager sm;
};
