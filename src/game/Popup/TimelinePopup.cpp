/*
 * Drives a popup through opening, rest and closing by comparing the clip's current frame with four
 * label frames. openTimeline and startClosing set the clip playing, and play_loop_flg, called by
 * the owner on each frame, moves popStat on when the segment's last frame is reached.
 */
#include "Popup/TimelinePopup.h"

#include <algorithm>

#include "system/input/DummySprite.h"

TimelinePopup::TimelinePopup(std::shared_ptr<const rt::TimelineDef> timeline) : BasePopup(std::move(timeline)) {}

// Labels count by their order on the timeline, not by name: frames 1, 10, 11 and 20 become open,
// stop, close and end. With fewer than four, the remaining fields keep their values.
void TimelinePopup::readLabelFrames() {
    auto labels = currentLabels();
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    int* frames[] = {&openFrame, &stopFrame, &closeFrame, &endFrame};
    for (size_t i = 0; i < labels.size() && i < 4; ++i) *frames[i] = labels[i].frame;
    initializeFlg = 1;
}

void TimelinePopup::openTimeline(CloseFunc getCloseFunc, Sound opening) {
    initialize(std::move(getCloseFunc));
    if (initializeFlg == 0) readLabelFrames();
    if (opening == Sound::Pi) playPi();
    if (opening == Sound::Click) playClick();
    gotoAndPlay(openFrame);
}

void TimelinePopup::startClosing(Sound closing) {
    popStat = STAT_CLOSING;
    gotoAndPlay(closeFrame);
    if (closing == Sound::Pi) playPi();
    if (closing == Sound::Click) playClick();
}

void TimelinePopup::fadeDimmer(double fraction) {
    if (fadesDimmer_ && dummySprite) dummySprite->alphaPlusLoop(fraction);
}

int TimelinePopup::play_loop_flg() {
    // The owner's close function may let go of the popup.
    auto alive = weak_from_this().lock();
    int frame = currentFrame();
    if (popStat == STAT_OPENING) {
        fadeDimmer(stopFrame > 0 ? double(frame) / stopFrame : 1);
        // An exact match, so a step that misses this frame does not bring the popup to rest.
        if (frame == stopFrame) {
            popStat = STAT_IDLE;
            onRest();
        }
    } else if (popStat == STAT_CLOSING) {
        int span = endFrame - closeFrame;
        // Runs down to 0: closing from frame 11 to 20, frame 14 gives 6/9.
        fadeDimmer(span > 0 ? double(endFrame - frame) / span : 0);
        if (frame == endFrame) {
            // State and button are settled before closeSet, so a close function that reopens the
            // popup keeps its new STAT_OPENING and its new button record.
            popStat = STAT_NO_OPEN;
            unregisterButton(closeButton_.get());
            closeSet(CLOSE_FUNC_START);
        }
    }
    return 0;
}
