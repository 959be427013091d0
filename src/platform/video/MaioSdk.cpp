/*
 * Serves all zones from one cached video and reports each play through whichever listener is
 * installed at that moment. After a reported end or failure it caches the next video itself, so
 * the game calls start just once.
 */
#include "platform/video/MaioSdk.h"

#include <stdexcept>

namespace platform {

void MaioSdk::start(const std::string& mediaId) {
    if (mediaId.empty()) throw std::invalid_argument("maio: no media id");
    if (started_) return;
    started_ = true;
    network_.configure(mediaId);
    // No zone has been played yet, so this first report carries an empty zone name.
    network_.cache([this] { changed("", true); });
}

void MaioSdk::changed(const std::string& zone, bool value) {
    if (listener_.onChangedCanShow) listener_.onChangedCanShow(zone, value);
}

bool MaioSdk::show(const std::string& zone) {
    if (!canShow(zone)) return false;
    return network_.play(
        [this, zone](const PlayOutcome& o) {
            if (o.clicked && listener_.onClickedAd) listener_.onClickedAd(zone);
            // Play time is cut to whole seconds: 3.9 watched is reported as 3.
            if (listener_.onFinishedAd) listener_.onFinishedAd(zone, static_cast<int>(o.watchedSeconds), o.skipped, "");
            if (listener_.onClosedAd) listener_.onClosedAd(zone);
            network_.cache([this, zone] { changed(zone, true); });
        },
        [this, zone] {
            if (listener_.onClosedAd) listener_.onClosedAd(zone);
            network_.cache([this, zone] { changed(zone, true); });
        });
}

}  // namespace platform
