/*
 * Fills one commentary panel for a keyword and keeps its scroll marker in step with the text.
 * commentSet drives everything: it selects the frames, sets the text, marks the keyword as looked
 * at, replaces the screenshot, then measures the text and starts listening for scroll events. From
 * then on onScroll moves the marker and switches the mask, using the step and line count that
 * scrollSet stored. gamenOut and the destructor both end the listening.
 */
#include "Select/Commentary.h"

#include "Game/StageControll.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "Select/ViewPlace.h"
#include "common/ChildOrStandIn.h"
#include "lib/KUtil.h"
#include "lib/Pro.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"

Commentary::Commentary(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    wordStatus_ = childOrStandIn<rt::MovieClip>(*this, "wordStatus");
    word_ = childOrStandIn<rt::MovieClip>(*wordStatus_, "word");
    noha_ = childOrStandIn<rt::MovieClip>(*wordStatus_, "noha");
    roomPlate_ = childOrStandIn<rt::MovieClip>(*wordStatus_, "roomPlate");
    auto ansMC = childOrStandIn<rt::MovieClip>(*this, "ansMC");
    collecScSho_ = childOrStandIn<rt::MovieClip>(*ansMC, "collecScSho");
    auto inText = childOrStandIn<rt::MovieClip>(*this, "inText");
    boyaki_ = childOrStandIn<rt::TextField>(*inText, "boyaki");
    myMask_ = childOrStandIn<rt::DisplayObject>(*inText, "myMask");
    marker_ = childOrStandIn<rt::MovieClip>(*inText, "_marker");
    depthBase_ = childOrStandIn<rt::DisplayObject>(*inText, "depthBase");
    wordStatusX_ = wordStatus_->x();
    wordStatusWidth_ = wordStatus_->width();
    markerStartY_ = marker_->y();
}

Commentary::~Commentary() { stopListening(); }

void Commentary::commentSet(int keyword) {
    Main& root = *Main::getInstance();
    word_->gotoAndStop(keyword);
    roomPlate_->gotoAndStop(keyword);
    noha_->gotoAndStop(root.pro->wordNoORHa(keyword));
    boyaki_->setText(KUtil::xReplace(root.pro->wordText(keyword), Pro::KAIGYOU_CODE, "\r"));
    root.saveData->lookedWordData(keyword);
    showScreenshot(root.pro->wordCaptureStageID(keyword));
    scrollSet();
    // The previous keyword's listener goes first, so one scroll event never runs onScroll twice.
    stopListening();
    scrollListener_ = boyaki_->addEventListener(rt::EventType::Scroll, [this](rt::Event&) { onScroll(); });
    // The width varies with the keyword's frames, so half the difference is added to stay centred:
    // 200 wide at first and 160 now shifts it right by 20.
    wordStatus_->setX(wordStatusX_ + (wordStatusWidth_ - wordStatus_->width()) / 2);
}

std::shared_ptr<rt::BitmapData> Commentary::screenshot(const std::string& captureId) {
    auto picture = rt::as<rt::MovieClip>(rt::Library::shared().create(StageControll::picturePrefix + captureId));
    if (!picture) return nullptr;
    picture->gotoAndStop(picture->totalFrames());
    auto capture = picture->getChildByName("capture");
    auto hitZone = picture->getChildByName("hitZone");
    auto zone = capture ? capture : hitZone;
    if (!zone) return nullptr;
    // Both zones are hidden so that they don't show up in the captured picture; the chosen one
    // still tells captureZone which area to take.
    for (const auto& part : {capture, hitZone}) {
        if (part) part->setVisible(false);
    }
    return StageControll::captureZone(*picture, *zone);
}

void Commentary::showScreenshot(const std::string& captureId) {
    // The old picture goes before anything can return early, so a keyword without a picture shows
    // none, and before the frame is measured, so it can't stretch the size.
    if (shot_ && shot_->parent()) shot_->parent()->removeChild(shot_);
    shot_.reset();
    auto data = screenshot(captureId);
    if (!data) return;
    double frameW = collecScSho_->width(), frameH = collecScSho_->height();
    shot_ = std::make_shared<rt::Bitmap>(data, Pro::SMOOTHING);
    shot_->setName("screenshot");
    // The frame may be drawn scaled: the picture fills it in the frame's own space.
    shot_->setScaleX(frameW / data->width() / collecScSho_->scaleX());
    shot_->setScaleY(frameH / data->height() / collecScSho_->scaleY());
    rt::Rectangle box = collecScSho_->getBounds(collecScSho_.get());
    shot_->setX(box.x);
    shot_->setY(box.y);
    collecScSho_->addChild(shot_);
}

void Commentary::scrollSet() {
    boyaki_->setMask(nullptr);
    // Counts the line steps below the first line. Text that fits has a maxScrollV of 1, giving 0,
    // and the early return below then avoids a division by zero.
    maxLine_ = boyaki_->maxScrollV() - 1;
    boyaki_->setScrollV(1);
    scrolls_ = maxLine_ > 0;
    marker_->setVisible(scrolls_);
    depthBase_->setVisible(scrolls_);
    myMask_->setVisible(scrolls_);
    if (!scrolls_) return;
    // The marker's free travel is shared among the steps: a base of 110, a marker of 10 and 4
    // steps give 25 per line.
    step_ = (depthBase_->height() - marker_->height()) / maxLine_;
    marker_->setY(markerStartY_);
    boyaki_->setMask(myMask_);
}

void Commentary::onScroll() {
    if (!scrolls_) return;
    int p = boyaki_->scrollV() - 1;
    bool atEnd = p >= maxLine_;
    marker_->setY(markerStartY_ + (atEnd ? maxLine_ : p) * step_);
    // On the last line the mask comes off, so the bottom line is shown whole; scrolling back up
    // restores it.
    boyaki_->setMask(atEnd ? nullptr : myMask_);
    myMask_->setVisible(!atEnd);
}

void Commentary::stopListening() {
    // The listener captures this, so it must not outlive the panel. An id of 0 means none is
    // registered, which makes repeated calls harmless.
    if (scrollListener_ != 0) boyaki_->removeEventListener(scrollListener_);
    scrollListener_ = 0;
}

void Commentary::gamenSet() { ViewPlace::gamenSet(*this); }

void Commentary::gamenOut() {
    stopListening();
    ViewPlace::gamenOut(*this);
}
