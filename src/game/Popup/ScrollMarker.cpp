/*
 * Moves a marker along its track in step with a text field's scroll position. attach supplies the
 * parts, initialise measures the text and has to run again whenever the text changes, and follow
 * starts listening. The listener captures this object, so unfollow runs in the destructor and
 * before the text is replaced.
 */
#include "Popup/ScrollMarker.h"

#include <algorithm>

#include "runtime/TextField.h"

ScrollMarker::~ScrollMarker() { unfollow(); }

void ScrollMarker::attach(std::shared_ptr<rt::TextField> text, std::shared_ptr<rt::DisplayObject> marker,
                          std::shared_ptr<rt::DisplayObject> track, std::shared_ptr<rt::DisplayObject> mask) {
    unfollow();
    text_ = std::move(text);
    marker_ = std::move(marker);
    track_ = std::move(track);
    mask_ = std::move(mask);
    if (marker_) startPosY = marker_->y();
}

void ScrollMarker::initialise() {
    if (!text_) return;
    // Scroll positions count from 1, so a field whose last position is 6 has 5 steps.
    maxScrollV = text_->maxScrollV() - 1;
    text_->setScrollV(1);
    scrollFlg = maxScrollV > 0;
    if (marker_) marker_->setVisible(scrollFlg);
    if (track_) track_->setVisible(scrollFlg);
    if (scrollFlg && marker_ && track_) percentScrollCalc = (track_->height() - marker_->height()) / maxScrollV;
    text_->setMask(scrollFlg ? mask_ : nullptr);
}

void ScrollMarker::resetMarker() {
    if (marker_) marker_->setY(startPosY);
}

void ScrollMarker::follow() {
    if (!text_ || scrollListener_ != 0) return;
    scrollListener_ = text_->addEventListener(rt::EventType::Scroll, [this](rt::Event&) { onScroll(); });
}

void ScrollMarker::unfollow() {
    if (scrollListener_ == 0) return;
    if (text_) text_->removeEventListener(scrollListener_);
    scrollListener_ = 0;
}

void ScrollMarker::onScroll() {
    if (!scrollFlg) return;
    int line = text_->scrollV();
    if (marker_) marker_->setY(startPosY + std::min(line - 1, maxScrollV) * percentScrollCalc);
    // The last lines show unfaded once the text has reached its end.
    text_->setMask(line >= text_->maxScrollV() ? nullptr : mask_);
}
