#pragma once

#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"

namespace platform {

// Sound without a device: nothing is heard, but every pass moves with the clock as if it were,
// so positions, pauses and end-of-pass reports behave as in the window.
class SilentAudio final : public Audio {
public:
    explicit SilentAudio(const Clock& clock);
    ~SilentAudio() override;

    std::shared_ptr<Sound> load(const std::filesystem::path& path) override;
    std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, double startMs, double volume) override;
    void deliverReports() override;
    int activeChannels() const override;

    // One pass as it moves with the clock.
    struct Pass;

private:
    const Clock& clock_;
    std::vector<std::shared_ptr<Pass>> passes_;  // playing, or ended with the report owed
};

}  // namespace platform
