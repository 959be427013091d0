#include "SoundFixture.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/VirtualClock.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("KABEMI_TEST_TMP");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string pattern = (root / "sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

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
