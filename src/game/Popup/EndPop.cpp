/*
 * Opens a two-button notice whose close button plays the closing segment, while the other button
 * changes the scene directly and leaves popStat and the close function as they are.
 */
#include "Popup/EndPop.h"

#include "EndingScene.h"
#include "Main.h"
#include "Popup/PopupParts.h"
#include "lib/Pro.h"
#include "runtime/library/Library.h"
#include "system/scene/SceneController.h"
#include "system/scene/SceneKind.h"

EndPop::EndPop() : TimelinePopup(rt::Library::shared().timeline("EndPop")) {
    dummySpriteOn(DUMMY_FLG_DARK);
    setFadesDimmer(true);
    setCloseButton(popupPart<rt::DisplayObject>(this, "animIn/toClose"));
    toEnding = popupPart<rt::DisplayObject>(this, "animIn/toEnding");
}

void EndPop::_set(CloseFunc getCloseFunc) {
    openTimeline(std::move(getCloseFunc), Sound::Pi);
    registerButton(closeButton().get(), handler(&EndPop::_toClose));
    registerButton(toEnding.get(), handler(&EndPop::_toOk));
}

void EndPop::_toClose(rt::Event&) { startClosing(Sound::Click); }

void EndPop::_toOk(rt::Event&) {
    playClick();
    // Cleared before toScene, so that whatever the scene change starts already reads the flag as
    // false.
    main->pro->directEndingFlg = false;
    main->sceneController->toScene(SceneKind::named(EndingScene::CLASS_NAME));
}
