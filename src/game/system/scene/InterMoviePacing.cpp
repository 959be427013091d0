/*
 * Holds back interstitial videos until enough rooms are cleared, enough checks have been counted
 * and enough time has passed. check asks for a video but resets nothing; start does that once an
 * advert has begun, and end moves the clock to its close.
 */
#include "system/scene/InterMoviePacing.h"

#include "ConstTables/PlayStatus.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "platform/Services.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"

std::uint64_t InterMoviePacing::now() const { return root_.services().clock.nowMs(); }

void InterMoviePacing::clearCntCalc() {
    if (stageClearCnt_ >= INTER_MOVIE_PLAY_CHECK_CLEAR_CNT || !root_.saveData) return;
    stageClearCnt_ = 0;
    for (int stage = 1; stage <= Pro::STAGE_LENGTH; ++stage) {
        if (root_.saveData->getStagesStatus(stage) < PlayStatus::CLEAR) continue;
        if (++stageClearCnt_ == INTER_MOVIE_PLAY_CHECK_CLEAR_CNT) {
            // The wait starts here, when the second clear is counted, so the first video cannot
            // come at once.
            interBackSec_ = now();
            break;
        }
    }
}

void InterMoviePacing::check() {
    clearCntCalc();
    if (stageClearCnt_ < INTER_MOVIE_PLAY_CHECK_CLEAR_CNT) return;
    // Counts on past five while the minute is still running, so the first check after it can ask.
    ++interCnt_;
    if (now() - interBackSec_ >= INTER_PLAY_MOVIE_SEC && interCnt_ >= INTER_PLAY_MOVIE_CNT && root_.sceneController)
        root_.sceneController->showInterAD();
}

void InterMoviePacing::start(bool) {
    interBackSec_ = now();
    interCnt_ = 0;
    if (root_.adManager) root_.adManager->clear();
}

void InterMoviePacing::end() { interBackSec_ = now(); }
