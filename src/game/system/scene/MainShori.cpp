/*
 * Moves the app between running and suspended, with the root's chudanFlg as the shared state.
 * _chudan silences adverts, sound and the current scene, saves the time and stops the frame rate;
 * _active undoes this and then chooses between a return to the title, a plain resume and a resume
 * with an interstitial. The saved time also drives the Android watch, which ends in _exit.
 */
#include "system/scene/MainShori.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "platform/Services.h"
#include "runtime/Sprite.h"
#include "system/input/MyClickManager.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"
#include "system/scene/SceneVideos.h"
#include "system/store/MySqlLite.h"

MainShori::MainShori(Main& root) : root_(root) {}

// The timer and frame callbacks hold this object's address, so they must be gone before it is.
MainShori::~MainShori() { dropAbsenceWatch(); }

// The desktop draws at its best quality, scales show-all and takes the pointer as touches
// already; what is left to set is the frame rate, the display size and the phones' two modes.
void MainShori::_constract() {
    platform::FrameLoop& loop = root_.services().frameLoop;
    root_.fps = static_cast<int>(loop.frameRate());
    if (root_.isIOS()) loop.setKeepAwake(true);
    root_.computeDisplaySize();
    if (root_.isIOS()) loop.setAmbientAudio(true);
}

void MainShori::_chudan(bool) {
    // A second suspend must stop here: it would read the lowered frame rate at the end of this
    // method and store it in fps, and _active would then restore that.
    if (root_.chudanFlg != 0) return;
    root_.chudanFlg = 1;
    platform::FrameLoop& loop = root_.services().frameLoop;
    if (root_.isIOS()) loop.setKeepAwake(false);
    if (root_.adManager) root_.adManager->_adChudanAll();
    if (root_.soundMaster) {
        root_.soundMaster->chudanBGM();
        root_.soundMaster->chudanSEAll();
    }
    // The scene pauses before the flush below, so anything it puts in the store on the way is
    // saved too.
    if (root_.sceneController) root_.sceneController->_chudan();
    if (root_.so) {
        root_.so->data[LAST_APP_DATA_KEY] = static_cast<long long>(root_.services().clock.unixSeconds());
        root_.so->flush();
        // In the background the save file alone must hold everything: the system may end us.
        root_.so->checkpoint();
    }
    if (root_.isAndroid()) watchAbsence();
    if (root_.myClickManager) root_.myClickManager->moveTimerStopAll();
    root_.fps = static_cast<int>(loop.frameRate());
    loop.setFrameRate(chudanFPS);
}

void MainShori::_active(int limitSec) {
    if (root_.chudanFlg == 0) return;
    SceneAds* ads = root_.adManager.get();
    // Leaves chudanFlg set, so the game stays suspended until a later call finds this flag
    // cleared.
    if (ads && ads->get_auto_active_ng() == 1) return;
    if (root_.isAndroid()) dropAbsenceWatch();
    // Read before it is reset below, because the absence test and the interstitial at the end
    // still depend on it.
    int fukkiNoAd = ads ? ads->get_fukki_no_ad() : 0;
    if (ads) {
        ads->setFukki_no_ad(0);
        ads->adNGFukki();
    }
    if (root_.videoRewards) root_.videoRewards->videoNGFukki();

    // Cleared before any scene change: startChange freezes the loading clip while this flag is
    // set, and changeLoop does no work.
    root_.chudanFlg = 0;
    platform::FrameLoop& loop = root_.services().frameLoop;
    if (root_.isIOS()) loop.setKeepAwake(true);
    loop.setFrameRate(root_.fps);
    if (root_.isIOS()) loop.setAmbientAudio(true);

    // A resume marked as free of adverts skips the absence test, so a long video does not throw
    // the player back to the title.
    if (fukkiNoAd == 0) {
        std::int64_t last = root_.so ? root_.so->data.get(LAST_APP_DATA_KEY).toInt() : 0;
        // Without a saved time the absence would come out as the whole Unix time. With a limit of
        // 900 and a suspend at second 1000, a return at 1900 goes to the title and one at 1899
        // resumes.
        if (last != 0 && secondsAway() >= limitSec) {
            if (ads) ads->clear();
            if (root_.soundMaster) {
                root_.soundMaster->stopBGM();
                root_.soundMaster->stopSEAll();
            }
            if (ads) {
                ads->_adStopAll();
                ads->setZengamenCnt(0);
            }
            root_.toTitleScene();
            return;
        }
    }
    if (root_.soundMaster) {
        root_.soundMaster->rePlayBGM();
        root_.soundMaster->rePlaySEAll();
    }
    SceneController* controller = root_.sceneController.get();
    if (controller) controller->_active();
    // push_display raised this count; the resume that follows shows no adverts, and one resume
    // uses up the whole count.
    if (controller && controller->pushCnt > 0) {
        controller->pushCnt = 0;
        return;
    }
    if (!ads) return;
    ads->_adActiveAll();
    if (!ads->_is_disp_jishaZengamen() && fukkiNoAd != 1 && ads->getChudanFukkiOn()) {
        ads->interAdMCPageActive();
        ads->_start_interAdMC();
    }
}

void MainShori::_exit() {
    if (root_.so) {
        root_.so->flush();
        root_.so->checkpoint();
    }
    root_.services().frameLoop.quit(0);
}

std::int64_t MainShori::secondsAway() const {
    std::int64_t last = root_.so ? root_.so->data.get(LAST_APP_DATA_KEY).toInt() : 0;
    return root_.services().clock.unixSeconds() - last;
}

// Android: a suspended app checks every 10 seconds, and on every frame it still gets, whether it
// has been away too long.
void MainShori::watchAbsence() {
    // The timer is made once and reused. Its old listener is removed first, so repeated suspends
    // do not stack up checks.
    if (!timer_) timer_ = root_.services().timers.create(ABSENCE_CHECK_MS, 0);
    if (timerListener_ != 0) timer_->removeListener(timerListener_);
    timerListener_ = timer_->onTick([this] { absenceCheck(); });
    timer_->start();
    if (frameListener_ == 0)
        frameListener_ =
            root_.root()->addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) { absenceCheck(); });
}

void MainShori::dropAbsenceWatch() {
    if (timer_) {
        timer_->stop();
        if (timerListener_ != 0) timer_->removeListener(timerListener_);
    }
    timerListener_ = 0;
    // The root sprite may already be gone when this runs from the destructor.
    if (frameListener_ != 0 && root_.root()) root_.root()->removeEventListener(frameListener_);
    frameListener_ = 0;
}

void MainShori::absenceCheck() {
    if (root_.chudanFlg == 0) return;
    bool forVideo = root_.adManager && root_.adManager->get_fukki_no_ad() == 1;
    if (secondsAway() < (forVideo ? LONG_ABSENCE_VIDEO_SEC : LONG_ABSENCE_SEC)) return;
    // Dropped before quitting, so that neither the timer nor a further frame starts a second exit.
    dropAbsenceWatch();
    if (root_.videoRewards) root_.videoRewards->_all_event_cancel();
    _exit();
}
