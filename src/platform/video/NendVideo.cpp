/*
 * Passes one spot's load and play reports on as listener events. A full play gives completed and
 * then closed, a skipped or failed one just closed. Another video needs a new loadAd call.
 */
#include "platform/video/NendVideo.h"

#include <stdexcept>

namespace platform {

NendVideo::NendVideo(VideoNetworks& networks, const std::string& spotId, const std::string& apiKey)
    : network_(networks, "nend") {
    if (spotId.empty() || apiKey.empty()) throw std::invalid_argument("nend: no spot id or api key");
    network_.configure(apiKey);
}

void NendVideo::loadAd() {
    network_.cache([this] { loaded.emit(); });
}

bool NendVideo::showAd() {
    return network_.play(
        [this](const PlayOutcome& o) {
            if (!o.skipped) completed.emit();
            closed.emit();
        },
        [this] { closed.emit(); });
}

}  // namespace platform
