#include "system/ads/BaseInterAdMC.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "platform/Services.h"
#include "runtime/Sprite.h"
#include "system/ads/Ad.h"
#include "system/ads/AdManager.h"
#include "system/input/MyClickManager.h"

BaseInterAdMC::BaseInterAdMC(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager,
                             std::string url_)
    : MovieClip(std::move(timeline)), url(std::move(url_)), root_(root), adManager_(adManager) {
    setVisible(false);
    stop();
}

BaseInterAdMC::~BaseInterAdMC() {
    if (frameListener_) removeEventListener(frameListener_);
    if (root_.myClickManager) {
        root_.myClickManager->removeEventListener(close_btn_dd.get());
        root_.myClickManager->removeEventListener(root_.root().get());
    }
}

void BaseInterAdMC::_ini(std::shared_ptr<rt::DisplayObject> placeholder,
                         std::shared_ptr<rt::DisplayObject> closeButton) {
    ad_dummyddd = std::move(placeholder);
    close_btn_dd = std::move(closeButton);
    const int width = ad_dummyddd ? static_cast<int>(ad_dummyddd->width()) : 600;
    const int height = ad_dummyddd ? static_cast<int>(ad_dummyddd->height()) : 500;
    ad = std::make_unique<Ad>(root_, adManager_, url, 60, width, height);
    ad->_reload();
    ad->shurui = 1;
    if (ad_dummyddd) ad->_set_position(*ad_dummyddd);
    root_.root()->addChild(std::static_pointer_cast<BaseInterAdMC>(shared_from_this()));
    frameListener_ = addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) { houchiLoop(); });
}

void BaseInterAdMC::coverTheGame() {
    adManager_._stop_jishaWall();
    adManager_._stop_jishaZengamen();
    adManager_._adChudanAll();
}

void BaseInterAdMC::show() {
    setVisible(true);
    ad->_start(ad_dummyddd.get());
    if (auto* parent = this->parent()) parent->setChildIndex(this, parent->numChildren() - 1);
    if (root_.myClickManager && close_btn_dd) {
        root_.myClickManager->removeEventListener(close_btn_dd.get());
        root_.myClickManager->addEventListener(close_btn_dd.get(), [this](rt::Event&) { _tap(); });
    }
}

bool BaseInterAdMC::_start() {
    if (!adManager_.sinsaCheck()) return false;
    clear();
    houtiDisp = 0;
    if (dispFlg == 1) {
        coverTheGame();
        showOrdinary();
        return true;
    }
    ad->_reload_sec_over();
    coverTheGame();
    dispFlg = 1;
    show();
    showOrdinary();
    return true;
}

bool BaseInterAdMC::_start_houchi() {
    if (!adManager_.sinsaCheck()) return false;
    clear();
    if (dispFlg == 1) {
        coverTheGame();
        houtiDisp = 1;
        showIdle();
        return true;
    }
    ad->_reload_sec_over();
    coverTheGame();
    show();
    dispFlg = 1;
    houtiDisp = 1;
    if (root_.soundMaster) root_.soundMaster->chudanBGM();
    showIdle();
    return true;
}

void BaseInterAdMC::_tap() {
    if (houtiDisp == 1 && root_.soundMaster) root_.soundMaster->rePlayBGM();
    _stop_and_ad_active();
}

void BaseInterAdMC::_stop() {
    if (dispFlg != 1) return;
    setVisible(false);
    ad->_stop();
    dispFlg = 0;
    houtiDisp = 0;
    adManager_.lastCMTime = root_.services().clock.unixSeconds();
    adManager_.kirikaeCntNow = 0;
    adManager_.houchiFPSCntNow = 0;
}

void BaseInterAdMC::_stop_and_ad_active() {
    _stop();
    adManager_._adActiveAll();
}

void BaseInterAdMC::clear() {
    adManager_.kirikaeCntNow = 0;
    adManager_.lastCMTime = root_.services().clock.unixSeconds();
    adManager_.houchiFPSCntNow = 0;
}

void BaseInterAdMC::interAdCntAdd() { ++adManager_.kirikaeCntNow; }

bool BaseInterAdMC::is_ad_conmplete() const { return ad && ad->is_conmplete(); }

void BaseInterAdMC::setSceneChangeOn(bool on) {
    adManager_.sceneChangeOn = on;
    if (!on) adManager_.kirikaeCntNow = 0;
}
bool BaseInterAdMC::getSceneChangeOn() const { return adManager_.sceneChangeOn; }

void BaseInterAdMC::setHouchiOn(bool on) {
    adManager_.houchiOn = on;
    if (on) {
        change_flg = 1;
    } else {
        adManager_.houchiFPSCntNow = 0;
        change_flg = 2;
    }
}
bool BaseInterAdMC::getHouchiOn() const { return adManager_.houchiOn; }

void BaseInterAdMC::setChudanFukkiOn(bool on) { adManager_.chudanFukkiOn = on; }
bool BaseInterAdMC::getChudanFukkiOn() const { return adManager_.chudanFukkiOn; }
void BaseInterAdMC::setSceneChangeDispCnt(int count) { adManager_.kirikaeCntMax = count; }
void BaseInterAdMC::setSceneChangeDispSec(int seconds) { adManager_.dispSec = seconds; }
void BaseInterAdMC::setHouchiDispSec(int seconds) { adManager_.houchiFPSCntMax = seconds * root_.fps; }

void BaseInterAdMC::resetIdleCount() { adManager_.houchiFPSCntNow = 0; }

void BaseInterAdMC::houchiLoop() {
    if (root_.chudanFlg == 1) return;
    if (change_flg == 1) {
        resetIdleCount();
        if (root_.myClickManager) {
            rt::DisplayObject* rootClip = root_.root().get();
            root_.myClickManager->removeEventListener(rootClip);
            root_.myClickManager->addEventListenerDown(rootClip, [this](rt::Event&) { resetIdleCount(); });
            root_.myClickManager->addEventListenerMove(rootClip, [this](rt::Event&) { resetIdleCount(); });
        }
    } else if (change_flg == 2) {
        resetIdleCount();
    }
    change_flg = 0;
    if (dispFlg == 1 || adManager_.houchiFPSCntMax == 0 || !adManager_.houchiOn || !adManager_.sinsaCheck() ||
        adManager_._is_disp_jishaZengamen())
        return;
    ++adManager_.houchiFPSCntNow;
    if (adManager_.houchiFPSCntNow >= adManager_.houchiFPSCntMax && _start_houchi()) adManager_.houchiFPSCntNow = 0;
}
