/*
 * Walks the player through the frames of one clip, each with its own buttons. _set shows the first
 * page, toNext the second, and toEnd or toReview the last, which records the answer and offers the
 * close button. Each page change goes through leavePageFor, so that a page's press records are
 * dropped while its buttons can still be found by name.
 */
#include "Popup/ReviewPop.h"

#include "Main.h"
#include "Popup/PopupParts.h"
#include "common/MyUtil.h"
#include "runtime/library/Library.h"
#include "system/store/MySqlLite.h"

namespace {

// Row n - 1 lists the buttons of frame n, padded with nullptr; a button added to a page must be
// entered here too, or its record outlives the page.
constexpr const char* PAGE_BUTTONS[][3] = {
    {"toNext", "toEnd1", "toEnd2"},
    {"toReview", "toEnd", nullptr},
    {"toClose", nullptr, nullptr},
};

}  // namespace

ReviewPop::ReviewPop() : TimelinePopup(rt::Library::shared().timeline("ReviewPop")) {
    dummySpriteOn(DUMMY_FLG_NORMAL);
    setFadesDimmer(true);
    animIn_ = popupPart(this, "animIn");
}

std::shared_ptr<rt::DisplayObject> ReviewPop::pageButton(const char* name) const {
    return popupPart<rt::DisplayObject>(animIn_.get(), name);
}

void ReviewPop::registerPageButton(const char* name, void (ReviewPop::*method)(rt::Event&)) {
    registerButton(pageButton(name).get(), handler(method));
}

void ReviewPop::_set(CloseFunc getCloseFunc) {
    openTimeline(std::move(getCloseFunc), Sound::None);
    if (!animIn_) return;
    animIn_->gotoAndStop(REVIEW_FRAME_BEGIN);
    registerPageButton("toNext", &ReviewPop::toNext);
    registerPageButton("toEnd1", &ReviewPop::toEnd);
    registerPageButton("toEnd2", &ReviewPop::toEnd);
}

void ReviewPop::leavePageFor(int page) {
    int leaving = animIn_->currentFrame();
    // Guards the table index: frame 2 reads row 1, toReview and toEnd, while a frame outside the
    // table unregisters nothing.
    if (leaving >= 1 && leaving <= 3)
        for (const char* name : PAGE_BUTTONS[leaving - 1])
            if (name != nullptr) unregisterButton(pageButton(name).get());
    animIn_->gotoAndStop(page);
}

void ReviewPop::toLastPage() {
    leavePageFor(REVIEW_FRAME_END);
    setCloseButton(pageButton("toClose"));
    registerButton(closeButton().get(), handler(&ReviewPop::_toClose));
    // Stored and flushed on arrival at the last page, so the answer holds even if the close button
    // is never pressed.
    main->so->data[REVIEW_KEY] = 1;
    main->so->flush();
}

void ReviewPop::toEnd(rt::Event&) {
    if (popStat != STAT_IDLE) return;
    playClick();
    toLastPage();
}

void ReviewPop::toNext(rt::Event&) {
    if (popStat != STAT_IDLE) return;
    playClick();
    leavePageFor(REVIEW_FRAME_REVIEWING);
    registerPageButton("toReview", &ReviewPop::toReview);
    registerPageButton("toEnd", &ReviewPop::toEnd);
}

void ReviewPop::toReview(rt::Event&) {
    MyUtil::_review();
    playClick();
    toLastPage();
}

void ReviewPop::_toClose(rt::Event&) {
    startClosing(Sound::Pi);
    // Parks the popup and tells the owner at the press; the closing segment then runs unseen and
    // finds no function left to call.
    closeSet(CLOSE_FUNC_START);
}

int ReviewPop::play_loop_flg() {
    bool closing = popStat == STAT_CLOSING;
    TimelinePopup::play_loop_flg();
    // Compares the state before and after the base step, so 1 marks the single step in which
    // closing turned into STAT_NO_OPEN.
    return closing && popStat == STAT_NO_OPEN ? 1 : 0;
}
