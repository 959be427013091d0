/*
 * Shows the current question's number and text, both read from Pro at each opening, so one popup
 * can serve question after question, while its parts are looked up once in the constructor.
 */
#include "Popup/QuistionPop.h"

#include "Main.h"
#include "Popup/PopupParts.h"
#include "Popup/PopupText.h"
#include "lib/Pro.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"

QuistionPop::QuistionPop() : TimelinePopup(rt::Library::shared().timeline("QuistionPop")) {
    dummySpriteOn(DUMMY_FLG_NORMAL);
    setFadesDimmer(true);
    setCloseButton(popupPart<rt::DisplayObject>(this, "animIn/toClose"));
    questionTitle = popupPart(this, "animIn/textMC/questionTitle");
    questionHonbun = popupPart<rt::TextField>(this, "animIn/textMC/questionHonbun");
}

void QuistionPop::_set(CloseFunc getCloseFunc, bool /*senyouSoundFlg*/) {
    openTimeline(std::move(getCloseFunc), Sound::Pi);
    registerButton(closeButton().get(), handler(&QuistionPop::_toClose));
    const Pro& pro = *main->pro;
    // A number without a matching label leaves the title on the frame it had before.
    if (questionTitle) stopAtLabel(*questionTitle, pro.currentStageQuizNo());
    if (questionHonbun) questionHonbun->setHtmlText(PopupText::storyHtml(pro.currentStageQustionHonbun()));
}

void QuistionPop::_toClose(rt::Event&) { startClosing(Sound::Click); }
