#pragma once

#include "platform/Audio.h"
#include "platform/BackgroundDecoder.h"
#include "platform/Mixer.h"

namespace platform {

// Sound through the mixer at a given output rate: files are decoded on a thread of their own and
// every pass is mixed by whoever pulls the mixer's output (the audio device's thread in the
// window, the caller in tests and benchmarks).
class MixerAudio final : public Audio {
public:
    explicit MixerAudio(int rate) : mixer_(rate) {}

    std::shared_ptr<Sound> load(const std::filesystem::path& path) override;
    std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, double startMs, double volume) override {
        return mixer_.play(sound, startMs, volume);
    }
    void deliverReports() override { mixer_.deliverReports(); }
    int activeChannels() const override { return mixer_.activeChannels(); }

    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_;
    BackgroundDecoder decoder_;
};

}  // namespace platform
