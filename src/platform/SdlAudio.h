#pragma once

#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/MixerAudio.h"

namespace platform {

// The mixer over one SDL audio device, at the rate the device asks for.
class SdlAudio final : public Audio {
public:
    // Null with `why` set when no audio device can be opened (the caller then uses SilentAudio).
    static std::unique_ptr<SdlAudio> open(std::string& why);
    ~SdlAudio() override;

    std::shared_ptr<Sound> load(const std::filesystem::path& path) override { return audio_->load(path); }
    std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, double startMs, double volume) override {
        return audio_->play(sound, startMs, volume);
    }
    void deliverReports() override { audio_->deliverReports(); }
    int activeChannels() const override { return audio_->activeChannels(); }

private:
    SdlAudio() = default;
    static void fill(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    std::unique_ptr<MixerAudio> audio_;  // made once the device has told its rate
};

}  // namespace platform
