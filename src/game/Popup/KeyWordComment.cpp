/*
 * Opens its clip with the Pi sound and a dimmer that fades along, and lets its single button start
 * the closing segment, at whose end the close function is called.
 */
#include "Popup/KeyWordComment.h"

#include "Popup/PopupParts.h"
#include "runtime/library/Library.h"

KeyWordComment::KeyWordComment() : TimelinePopup(rt::Library::shared().timeline("KeyWordComment")) {
    dummySpriteOn(DUMMY_FLG_DARK);
    setFadesDimmer(true);
    setCloseButton(popupPart<rt::DisplayObject>(this, "animIn/toClose"));
}

void KeyWordComment::_set(CloseFunc getCloseFunc) {
    openTimeline(std::move(getCloseFunc), Sound::Pi);
    registerButton(closeButton().get(), handler(&KeyWordComment::_toClose));
}

void KeyWordComment::_toClose(rt::Event&) { startClosing(Sound::Click); }
