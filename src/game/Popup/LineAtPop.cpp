/*
 * Opens a friend invitation whose close button tells the owner at the press itself, in one of two
 * ways picked by selectFlg.
 */
#include "Popup/LineAtPop.h"

#include "Popup/PopupParts.h"
#include "common/MyUtil.h"
#include "runtime/library/Library.h"

LineAtPop::LineAtPop() : TimelinePopup(rt::Library::shared().timeline("LineAtPop")) {
    dummySpriteOn(DUMMY_FLG_NORMAL);
    setCloseButton(popupPart<rt::DisplayObject>(this, "animIn/toClose"));
}

void LineAtPop::_set(CloseFunc getCloseFunc, bool selectFlg) {
    openTimeline(std::move(getCloseFunc), Sound::Click);
    registerButton(closeButton().get(), handler(&LineAtPop::_toClose));
    registerButton(popupPart<rt::DisplayObject>(this, "animIn/toFriends").get(), handler(&LineAtPop::toFriends));
    closeChange = selectFlg;
}

void LineAtPop::toFriends(rt::Event&) { MyUtil::_line_friend(); }

void LineAtPop::_toClose(rt::Event&) {
    startClosing(Sound::Pi);
    // CLOSE_FUNC_START parks the popup and spends the function, so the end of the closing segment
    // has nothing left to call; CLOSE_FUNC_ONLY keeps it for a second call there.
    closeSet(closeChange ? CLOSE_FUNC_START : CLOSE_FUNC_ONLY);
}
