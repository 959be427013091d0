/*
 * Keeps a modal window parked and deaf to presses until its owner opens it, and reports back
 * through the close function handed over at opening. initialize stores that function and enters
 * STAT_OPENING; closeSet hides the popup, calls the function or does both, without touching
 * popStat. Buttons go through the root's click manager, and dummySpriteOn has to run before
 * initialize for the backdrop flag to count.
 */
#include "Popup/BasePopup.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "runtime/Cast.h"
#include "system/input/DummySprite.h"
#include "system/input/MyClickManager.h"

BasePopup::BasePopup(std::shared_ptr<const rt::TimelineDef> timeline)
    : MovieClip(std::move(timeline)), main(Main::getInstance()) {
    park();
}

BasePopup::~BasePopup() = default;

void BasePopup::park() {
    setVisible(false);
    setX(PARK_X);
    setY(0);
    setTakesPresses(false);
}

void BasePopup::setTakesPresses(bool on) {
    setMouseEnabled(on);
    setMouseChildren(on);
}

// The flag is kept because initialize reads it at each opening. DUMMY_FLG_NONE has no case of its
// own, so it falls to the default and still starts a dimmer.
void BasePopup::dummySpriteOn(int usugurai_flg) {
    dummyFlg_ = usugurai_flg;
    dummySprite = std::make_shared<DummySprite>();
    switch (usugurai_flg) {
        case DUMMY_FLG_NORMAL:
            dummySprite->_start(this, DummySprite::TYPE_BLACK);
            break;
        case DUMMY_FLG_DARK:
            dummySprite->_start(this, DummySprite::TYPE_DARK);
            break;
        case DUMMY_FLG_SENYOU_PIC:
            break;
        default:
            dummySprite->_start(this, DummySprite::TYPE_TOUMEI);
            break;
    }
}

void BasePopup::initialize(CloseFunc getCloseFunc, bool /*senyouSoundFlg*/) {
    closeFunc_ = std::move(getCloseFunc);
    setX(0);
    // The popup takes the presses that land on its dimmer (its hit area) as well as its
    // children's, so nothing beneath it can be touched.
    setTakesPresses(true);
    setVisible(true);
    popStat = STAT_OPENING;
    if (dummyFlg_ == DUMMY_FLG_SENYOU_PIC && dummySprite) dummySprite->setAlpha(0);
}

void BasePopup::closeSet(int close_flg) {
    if (close_flg == CLOSE_FUNC_ONLY) {
        if (closeFunc_) closeFunc_();
        return;
    }
    park();
    // The function is taken out before it is called, so a close function that opens the popup
    // again does not have its new closeFunc_ wiped afterwards.
    CloseFunc kept = std::move(closeFunc_);
    closeFunc_ = nullptr;
    if (kept && close_flg == CLOSE_FUNC_START) kept();
}

void BasePopup::_remove() {
    if (dummySprite) dummySprite->_remove();
    // clicks() asks Main::getInstance() instead of this pointer, so clearing it does not stop
    // buttons from being unregistered later.
    main = nullptr;
}

MyClickManager& BasePopup::clicks() const { return *Main::getInstance()->myClickManager; }

void BasePopup::registerButton(rt::DisplayObject* button, MyClickHandler handler) {
    if (button == nullptr) return;
    clicks().removeEventListener(button);
    if (auto* container = button->asContainer()) container->setMouseChildren(false);
    clicks().addEventListener(button, std::move(handler));
}

void BasePopup::unregisterButton(rt::DisplayObject* button) const {
    if (button != nullptr) clicks().removeEventListener(button);
}

void BasePopup::playPi() const {
    if (auto* root = Main::getInstance()) root->soundMaster->playSE(SoundMaster::SE_PI);
}

void BasePopup::playClick() const {
    if (auto* root = Main::getInstance()) root->soundMaster->playSEClick();
}
