/*
 * Reports each play as started, viewed and finished, then caches the next video without being
 * asked. A repeated init changes nothing, so the first app id stays in force.
 */
#include "platform/video/VungleSdk.h"

#include <stdexcept>

namespace platform {

void VungleSdk::init(const std::string& appId) {
    if (appId.empty()) throw std::invalid_argument("Vungle: no app id");
    if (initialized_) return;
    initialized_ = true;
    network_.configure(appId);
    network_.cache([this] { playable.emit(); });
}

bool VungleSdk::playAd(bool) {
    if (!isAdAvailable()) return false;
    const bool ok = network_.play(
        [this](const PlayOutcome& o) {
            viewed.emit(o.watchedSeconds, o.lengthSeconds);
            finished.emit(o.clicked);
            network_.cache([this] { playable.emit(); });
        },
        [this] {
            // A failed play still sends the full sequence, with zero seconds watched of the
            // configured length.
            viewed.emit(0, network_.settings().seconds);
            finished.emit(false);
            network_.cache([this] { playable.emit(); });
        });
    // The other reports wait for a report step, so started reaches listeners before them.
    if (ok) started.emit();
    return ok;
}

}  // namespace platform
