/*
 * Gives scenes a frame loop that is subscribed once, and the bookkeeping for press requests and
 * popups that the loop works through at its end.
 */
#include "common/BaseScene.h"

#include "Main.h"
#include "runtime/Cast.h"

BaseScene::BaseScene(std::shared_ptr<const rt::TimelineDef> timeline) {
    // The bars go to the top first, so that the scene the controller adds next lies above them.
    if (Main* root = Main::getInstance()) root->barLayerTop();
    if (timeline) setTimeline(std::move(timeline));
}

BaseScene::~BaseScene() = default;

void BaseScene::_start() {
    if (playLoopListener_ != 0) return;
    playLoopListener_ =
        addEventListener(rt::EventType::EnterFrame, [weak = weak_from_this()](rt::Event&) {
            if (auto self = rt::as<BaseScene>(weak.lock())) self->play_loop();
        });
}

void BaseScene::stopPlayLoop() {
    if (playLoopListener_ == 0) return;
    removeEventListener(playLoopListener_);
    playLoopListener_ = 0;
}

void BaseScene::loopEndSteps() {
    if (checkClick()) clickFlgChecker();
    // currentPopNo is read after this, so a popup opened here gets its first step in the same
    // pass.
    if (yoyakuPopNo > 0) popupOpenFunc();
    if (currentPopNo > 0) _popup_loop();
}

void BaseScene::clickFlgChecker() {
    if (_clickFlg == CLICK_FLG_CLEAR_ONLY) setClickFlg(0);
}

void BaseScene::popupOpenFunc() {
    // The reservation is dropped only once a popup is open; otherwise it is tried again next pass.
    if (currentPopNo != POP_NO_NONE) yoyakuPopNo = POP_NO_NONE;
}

void BaseScene::popupCloseFunc() {
    if (currentPopNo != POP_NO_NONE) currentPopNo = POP_NO_NONE;
}
