#pragma once

#include <memory>

#include "platform/Audio.h"
#include "platform/Mixer.h"

namespace platform {

// The mixer over one SDL audio device. Sounds are decoded whole and resampled to the device's
// rate when loaded.
class SdlAudio final : public Audio {
public:
    // Null when no audio device can be opened (the caller then uses SilentAudio).
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

    std::shared_ptr<Sound> load(const std::filesystem::path& path) override;
    std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, double startMs, double volume) override;
    void deliverReports() override;
    int activeChannels() const override;

private:
    SdlAudio() = default;
    static void fill(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    std::unique_ptr<Mixer> mixer_;  // made once the device has told its rate
};

}  // namespace platform
