/*
 * Chooses one of three pages at each opening: the stored hint, an offer to watch a video, or a
 * notice that none is available. An accepted offer runs toPlay, then onAdViewed when the video
 * reports back, which saves the unlock and turns the page through showHint. The page frame decides
 * which buttons exist, so they are looked up by name while their page is showing.
 */
#include "Popup/HintPop.h"

#include <cmath>

#include "Main.h"
#include "Popup/PopupParts.h"
#include "Popup/PopupText.h"
#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "system/scene/SceneVideos.h"

HintPop::HintPop() : TimelinePopup(rt::Library::shared().timeline("HintPop")) {
    dummySpriteOn(DUMMY_FLG_NORMAL);
    setCloseButton(popupPart<rt::DisplayObject>(this, "animIn/toClose"));
    textMC = popupPart(this, "animIn/textMC");
    if (auto questNo = popupPart(textMC.get(), "questNo")) stopAtLabel(*questNo, main->pro->currentStageQuizNo());
}

std::shared_ptr<rt::DisplayObject> HintPop::pageButton(const char* name) const {
    return popupPart<rt::DisplayObject>(textMC.get(), name);
}

void HintPop::_set(CloseFunc getCloseFunc) {
    // Fixed at opening, so a video that ends later unlocks the question it was started for, even
    // if Pro::currentStageNo has moved on.
    question_ = Pro::currentStageNo;
    openTimeline(std::move(getCloseFunc), Sound::Pi);
    registerButton(closeButton().get(), handler(&HintPop::_toClose));
    if (!textMC) return;
    SceneVideos* video = main->videoRewards;
    if (main->saveData->getHintData(question_)) {
        showHint();
    } else if (video && video->isAdAvailable()) {
        textMC->gotoAndStop(FRAME_OK_PLAY_DOUGA);
        registerButton(pageButton("toPlay").get(), handler(&HintPop::toPlay));
        registerButton(pageButton("toNoPlay").get(), handler(&HintPop::_toClose));
    } else {
        textMC->gotoAndStop(FRAME_NG_PLAY_DOUGA);
    }
}

void HintPop::toPlay(rt::Event&) {
    SceneVideos* video = main ? main->videoRewards : nullptr;
    if (!video) return;
    // The video may end after the popup has gone.
    video->playAd([weak = weak_from_this()](bool earned) {
        if (auto self = std::dynamic_pointer_cast<HintPop>(weak.lock())) self->onAdViewed(earned);
    });
}

void HintPop::onAdViewed(bool earned) {
    // main is null once _remove has run, which can happen while the video is still playing.
    if (!earned || !main) return;
    main->saveData->setHintData(question_);
    showHint();
}

void HintPop::showHint() {
    // These buttons belong to the offer page, so their press records are dropped before the frame
    // changes.
    if (textMC->currentFrame() == FRAME_OK_PLAY_DOUGA) {
        unregisterButton(pageButton("toPlay").get());
        unregisterButton(pageButton("toNoPlay").get());
    }
    textMC->gotoAndStop(FRAME_VIEW_HINT);
    // The shift below is relative to the field's present y; a second pass would move the text
    // again.
    if (zurashiFlg) return;
    auto hintText = popupPart<rt::TextField>(textMC.get(), "hintText");
    if (!hintText) return;
    zurashiFlg = true;
    int before = static_cast<int>(hintText->height());
    // The hint keeps its colour passages; their tags are never shown as text.
    hintText->setHtmlText(PopupText::storyHtml(main->pro->currentStartHint()));
    int after = static_cast<int>(std::trunc(hintText->textHeight()));
    // Keeps the text centred on the field's old middle: with a height of 200 and a text height of
    // 100, y grows by 50.
    hintText->setY(hintText->y() - (after - before) / 2.0);
}

void HintPop::_toClose(rt::Event&) {
    if (popStat != STAT_IDLE) return;
    startClosing(Sound::Click);
}
