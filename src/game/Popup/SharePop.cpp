/*
 * Fills a scrollable box with the share message and passes each button on to a MyUtil call or to
 * the owner. _set writes the text first, since the scroll marker is measured from it, and then
 * starts following the scrolling. Closing stops the following, and the next _set takes it up
 * again.
 */
#include "Popup/SharePop.h"

#include "Popup/PopupParts.h"
#include "Popup/PopupText.h"
#include "common/MyUtil.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"

SharePop::SharePop() : TimelinePopup(rt::Library::shared().timeline("SharePop")) {
    dummySpriteOn(DUMMY_FLG_NORMAL);
    setCloseButton(popupPart<rt::DisplayObject>(this, "animIn/toClose"));
    auto box = popupPart(this, "animIn/shareText");
    boyaki_ = popupPart<rt::TextField>(box.get(), "boyaki");
    scroll.attach(boyaki_, popupPart<rt::DisplayObject>(box.get(), "_marker"),
                  popupPart<rt::DisplayObject>(box.get(), "depthBase"),
                  popupPart<rt::DisplayObject>(box.get(), "myMask"));
    copyAnim_ = popupPart(this, "animIn/copy_anim");
    if (copyAnim_) {
        // The copy animation must not catch presses meant for the buttons around it.
        copyAnim_->setMouseEnabled(false);
        copyAnim_->setMouseChildren(false);
    }
}

SharePop::~SharePop() = default;

void SharePop::_set(CloseFunc getCloseFunc, std::function<void()> _openLineat, const std::string& _text) {
    openTimeline(std::move(getCloseFunc), Sound::Click);
    openLineat_ = std::move(_openLineat);
    if (boyaki_) MyUtil::setShare(*boyaki_, PopupText::withoutColour(_text));
    registerButton(closeButton().get(), handler(&SharePop::_toClose));
    registerButton(popupPart<rt::DisplayObject>(this, "animIn/toCopy").get(), handler(&SharePop::toCopy));
    registerButton(popupPart<rt::DisplayObject>(this, "animIn/toFacebook").get(), handler(&SharePop::toFacebook));
    registerButton(popupPart<rt::DisplayObject>(this, "animIn/toTwitter").get(), handler(&SharePop::toTwitter));
    registerButton(popupPart<rt::DisplayObject>(this, "animIn/toLine").get(), handler(&SharePop::toLine));
    registerButton(popupPart<rt::DisplayObject>(this, "animIn/toLineat").get(), handler(&SharePop::toLineat));
    // Needs the message already in the field, because the scroll range depends on its lines.
    scroll.initialise();
    scroll.resetMarker();
    scroll.follow();
}

// Measures again once the opening segment has reached its stop frame, and returns text and marker
// to the top, undoing any scrolling done while the popup was opening.
void SharePop::onRest() {
    scroll.initialise();
    scroll.resetMarker();
}

void SharePop::toCopy(rt::Event&) {
    // Each press restarts the animation from frame 2, even when an earlier run is still playing.
    if (copyAnim_) copyAnim_->gotoAndPlay(2);
    if (boyaki_) MyUtil::copyShare(*boyaki_);
}

void SharePop::toFacebook(rt::Event&) { MyUtil::_fb_kidou(); }

void SharePop::toTwitter(rt::Event&) { MyUtil::_tw_kidou(); }

void SharePop::toLine(rt::Event&) { MyUtil::_line_kidou(); }

void SharePop::toLineat(rt::Event&) {
    if (openLineat_) openLineat_();
}

void SharePop::_toClose(rt::Event&) {
    startClosing(Sound::Pi);
    // Keeps the close function, so play_loop_flg calls it a second time at the end of the closing
    // segment; an owner's function has to cope with both calls. The press handler holds the popup
    // during this call, so scroll still exists on the next line.
    closeSet(CLOSE_FUNC_ONLY);
    scroll.unfollow();
}
