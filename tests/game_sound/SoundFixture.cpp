/*
 * Builds the engine fixture over a temporary folder and steps its virtual clock. The suspended
 * flag is read through a callback, so tests can flip it mid-run; playFor moves in whole frames and
 * may overshoot.
 */
#include "SoundFixture.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/VirtualClock.h"

namespace fs = std::filesystem;


fs::path installedSoundFolder() { return fs::path(KABEMI_INSTALLED_DIR) / "sound"; }

SoundEngineFixture::SoundEngineFixture()
    : platform_({.dataDir = dir_.path()}),
      sm(platform_.services().audio, installedSoundFolder(), [this] { return suspended; }) {}

double SoundEngineFixture::nowMs() const {
    return static_cast<double>(const_cast<platform::HeadlessPlatform&>(platform_).clock().nowMs());
}

void SoundEngineFixture::playFor(double ms) {
    double until = nowMs() + ms;
    while (nowMs() < until) frames(1);
}
