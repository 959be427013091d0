/*
 * Turns a file into a Sound whose samples come from the decoder at the mixer's rate.
 */
#include "platform/MixerAudio.h"

#include "platform/PcmSource.h"

namespace platform {

std::shared_ptr<Sound> MixerAudio::load(const std::filesystem::path& path) {
    std::shared_ptr<PcmSource> pcm = decoder_.decode(path, mixer_.rate());
    if (!pcm) return nullptr;
    // Read before the move below empties pcm.
    double length = pcm->lengthMs();
    return std::make_shared<Sound>(path.string(), length, std::move(pcm));
}

}  // namespace platform
