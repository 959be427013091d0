/*
 * Changes screens behind a loading clip. A request method rearranges the current, left and waiting
 * scenes and calls startChange, which closes the clip and hooks changeLoop to the root's frames.
 * Once the clip has closed, swap deletes the scenes left behind and puts the new one on display;
 * the clip then holds until the frame-rate gate passes and no advert is in the way. startTarget
 * opens the clip and starts or revives the scene. changeDiv carries the kind of change from the
 * request to the swap and the start, and is_start tells whether the current scene is running.
 */
#include "system/scene/SceneController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Main.h"
#include "common/BaseScene.h"
#include "common/MyTweet.h"
#include "lib/SoundMaster.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"
#include "system/scene/AntenSprite.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneVideos.h"
#include "system/services/PushRegistrarIOS.h"
#include "system/store/MySqlLite.h"

std::string SceneController::unregisteredError(const std::string& kindName) {
    return "★ERROR:" + kindName + "はシーンコントローラーに登録されていません！！";
}

SceneController::SceneController(Main& root, SceneAds* adManager)
    : root_(root), adManager_(adManager), anten_(std::make_unique<AntenSprite>(root)) {
    loading_ = rt::as<rt::MovieClip>(rt::Library::shared().create("Loading"));
    // An empty clip stands in when the library has no such symbol, so the rest of the class can
    // use loading_ without a null check.
    if (!loading_) loading_ = std::make_shared<rt::MovieClip>();
    loading_->setName("Loading");
    loading_->gotoAndStop(1);
    loading_->setX(LOADING_PARK_X);
}

SceneController::~SceneController() {
    // The listener captures this object, so it must not outlive it.
    if (changeListener_ != 0) root_.root()->removeEventListener(changeListener_);
    for (auto* scene : {&targetScene, &beforeScene, &taikiScene, &taikiScene2}) {
        if (*scene && (*scene)->parent()) (*scene)->parent()->removeChild(*scene);
    }
    if (loading_->parent()) loading_->parent()->removeChild(loading_);
}

void SceneController::registScence(SceneKind kind) { sceneArr.push_back(std::move(kind)); }

bool SceneController::isRegistered(const std::string& kindName) const { return registered(kindName) != nullptr; }

const SceneKind* SceneController::registered(const std::string& kindName) const {
    // When two kinds share a name, the one registered first wins.
    auto found =
        std::find_if(sceneArr.begin(), sceneArr.end(), [&](const SceneKind& k) { return k.name() == kindName; });
    return found == sceneArr.end() ? nullptr : &*found;
}

// --- change requests ---

void SceneController::countChange() {
    // Reads interAD_display, so each request must set it before calling here.
    if (adManager_ && adManager_->getSceneChangeOn() && interAD_display) adManager_->interAdCntAdd();
}

// The scene becomes the one being left. One that an earlier change left and that has not reached
// its swap yet goes at once, so that no scene is ever left behind undeleted.
void SceneController::leave(std::shared_ptr<BaseScene> scene, SceneKind kind) {
    // With no scene to leave, beforeClass also keeps its earlier value.
    if (!scene) return;
    if (beforeScene && beforeScene != scene) deleteScene(beforeScene);
    beforeClass = std::move(kind);
    beforeScene = std::move(scene);
    beforeScene->_remove();
}

void SceneController::toScene(const SceneKind& kind, bool interAD) {
    changeDiv = CHANGE_REPLACE;
    interAD_display = interAD;
    // The very first scene replaces nothing and is not counted as a change.
    if (targetScene) countChange();
    leave(std::move(targetScene), targetClass);
    // Waiting scenes are told to stop now but stay in their fields until deleteLeftScenes deletes
    // them at the swap.
    if (taikiScene) taikiScene->_remove();
    if (taikiScene2) taikiScene2->_remove();
    dropTaikiAtSwap_ = false;
    targetClass = kind;
    targetScene = nullptr;
    startChange();
}

void SceneController::addScene(const SceneKind& kind, bool interAD) {
    // At most two scenes can wait. From A, pushing B leaves A waiting; pushing C makes B the
    // nearer one and moves A to the second place; a third push throws here, before any state has
    // changed.
    if (taikiScene2) throw std::logic_error(ADD_SCENE_ERROR);
    changeDiv = CHANGE_PUSH;
    interAD_display = interAD;
    countChange();
    // The farther place is filled first; the other order would overwrite the scene that already
    // waits.
    taikiClass2 = std::move(taikiClass);
    taikiScene2 = std::move(taikiScene);
    taikiClass = targetClass;
    taikiScene = std::move(targetScene);
    if (taikiScene) taikiScene->_taiki();
    dropTaikiAtSwap_ = false;
    targetClass = kind;
    targetScene = nullptr;
    startChange();
}

void SceneController::toTaikiFukki(bool interAD) {
    changeDiv = CHANGE_RETURN;
    interAD_display = interAD;
    countChange();
    // A return needs a current scene to leave and a waiting one to go to; otherwise no change
    // starts.
    if (!targetScene || !taikiScene) return;
    leave(std::move(targetScene), targetClass);
    targetClass = std::move(taikiClass);
    targetScene = std::move(taikiScene);
    // The second waiting scene moves up: with C current over B and A, B becomes current and A is
    // next in line.
    taikiClass = std::move(taikiClass2);
    taikiScene = std::move(taikiScene2);
    taikiClass2 = {};
    dropTaikiAtSwap_ = false;
    startChange();
}

void SceneController::toTaikiAndTaikiFukki(bool interAD) {
    changeDiv = CHANGE_RETURN;
    interAD_display = interAD;
    countChange();
    if (!targetScene || !taikiScene || !taikiScene2) return;
    leave(std::move(targetScene), targetClass);
    // The skipped scene stays in taikiScene until the swap, where dropTaikiAtSwap_ tells
    // deleteLeftScenes to delete it.
    taikiScene->_remove();
    targetClass = std::move(taikiClass2);
    targetScene = std::move(taikiScene2);
    taikiClass2 = {};
    dropTaikiAtSwap_ = true;
    startChange();
}

void SceneController::startChange() {
    // Allows cm_disp_check one advert decision for this change.
    cm_disp_checkFlg = true;
    is_start = false;
    if (adManager_) {
        adManager_->_stop_jishaZengamen();
        adManager_->_stop_jishaWall();
        adManager_->_stop_interAdMC();
    }
    fpsCnt = 0;
    fpsCheckTime = root_.services().clock.nowMs();
    // A one-time value above 0 takes precedence over the default for this change.
    use_fps_ok_per = onetime_fps_ok_per > 0 ? onetime_fps_ok_per : def_fps_ok_per;
    use_fps_ok_sec = onetime_fps_ok_sec > 0 ? onetime_fps_ok_sec : def_fps_ok_sec;
    // A request made while a change is under way keeps the running listener, so changeLoop still
    // runs once a frame.
    if (changeListener_ == 0)
        changeListener_ =
            root_.root()->addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) { changeLoop(); });
    root_.root()->addChild(loading_);
    loading_->setVisible(true);
    loading_->setX(LOADING_CENTRE_X);
    loading_->setY(LOADING_CENTRE_Y);
    loading_->gotoAndPlay(LOADING_CLOSE_FRAME);
    // A change asked for while suspended starts frozen, like one under way.
    loadingFrozen_ = root_.chudanFlg != 0;
    if (loadingFrozen_) loading_->stop();
    if (root_.soundMaster) root_.soundMaster->sm.no_play_del_all();
}

// --- the per-frame change loop ---

void SceneController::changeLoop() {
    if (root_.chudanFlg == 1) return;
    // Frames count from the request on, so those of the closing animation also help to pass the
    // gate.
    ++fpsCnt;
    if (loading_->currentFrame() < LOADING_SWAP_FRAME) return;
    if (loading_->currentFrame() == LOADING_SWAP_FRAME) swap();
    if (!gatePassed()) return;
    // The order matters: cm_disp_check uses up its single decision when called, so it is not asked
    // while an advert is already showing.
    if (interstitialInTheWay() || cm_disp_check()) return;  // held at frame 11; tried again next frame
    startTarget();
}

void SceneController::swap() {
    // The old scenes go before the new one is created, so a replaced scene and its successor are
    // not on the display together.
    deleteLeftScenes();
    createTarget();
    if (root_.so) root_.so->backupEXE();
    // createTarget has just added the scene on top, so the clip must be raised to cover it again,
    // and an open interstitial panel above the clip.
    raiseToTop(loading_);
    loading_->gotoAndStop(LOADING_HOLD_FRAME);
    if (adManager_ && adManager_->_is_disp_interAdMC()) {
        if (auto view = adManager_->interAdMCView()) raiseToTop(view);
    }
}

// A full window at the gate's rate: at least int(fps × window) × fraction frames within the
// window. A window that ran out begins again.
bool SceneController::gatePassed() {
    // At 30 frames a second, a window of 2 seconds and a fraction of 0.5, 30 frames are needed
    // within 2000 ms. Reaching them after 1500 ms passes; after 2500 ms the count restarts at 0.
    // changeLoop asks on every frame, so a change held by an advert for longer than the window
    // must pass again.
    double needed = std::floor(root_.fps * use_fps_ok_sec) * use_fps_ok_per;
    if (fpsCnt < needed) return false;
    std::uint64_t now = root_.services().clock.nowMs();
    if (static_cast<double>(now - fpsCheckTime) <= 1000 * use_fps_ok_sec) return true;
    fpsCnt = 0;
    fpsCheckTime = now;
    return false;
}

bool SceneController::interstitialInTheWay() const {
    if (adManager_ && adManager_->_is_disp_interAdMC()) return true;
    return root_.videoRewards && root_.videoRewards->isVideoPlaying();
}

void SceneController::startTarget() {
    loading_->gotoAndPlay(LOADING_OPEN_FRAME);
    // Removed, and the id cleared, before the scene starts: a scene that asks for another change
    // in its _start then gets a fresh listener.
    root_.root()->removeEventListener(changeListener_);
    changeListener_ = 0;
    if (auto in = rt::as<rt::MovieClip>(loading_->getChildByName("_in"))) in->gotoAndStop(1);
    is_start = true;
    // One-time gate values end with the change they served; clearing them before the scene starts
    // lets it set new ones for the next.
    onetime_fps_ok_per = 0;
    onetime_fps_ok_sec = 0;
    if (!targetScene) return;
    if (changeDiv == CHANGE_RETURN)
        targetScene->_fukki();
    else
        targetScene->_start();
}

void SceneController::deleteScene(std::shared_ptr<BaseScene>& scene) {
    if (!scene) return;
    // The scene is still on the display here; its press registrations are dropped and it is
    // detached afterwards. The parameter refers to the caller's field, so clearing it empties that
    // field.
    scene->_delete();
    if (root_.myClickManager) root_.myClickManager->removeEventListenerAll(scene.get());
    if (scene->parent()) scene->parent()->removeChild(scene);
    scene = nullptr;
}

void SceneController::deleteLeftScenes() {
    deleteScene(beforeScene);
    if (changeDiv == CHANGE_REPLACE) {
        deleteScene(taikiScene);
        deleteScene(taikiScene2);
        taikiClass = {};
        taikiClass2 = {};
    } else if (changeDiv == CHANGE_PUSH) {
        // Waits off the display with its state and its press registrations.
        if (taikiScene && taikiScene->parent()) taikiScene->parent()->removeChild(taikiScene);
    } else if (dropTaikiAtSwap_) {
        deleteScene(taikiScene);
        taikiClass = {};
        dropTaikiAtSwap_ = false;
    }
}

void SceneController::createTarget() {
    // A returning scene already exists and has kept its state, so it is put back rather than
    // created.
    if (changeDiv == CHANGE_RETURN) {
        if (targetScene) root_.root()->addChild(targetScene);
        return;
    }
    const SceneKind* kind = registered(targetClass.name());
    // Only the name of the requested kind is used; the registered kind supplies the factory. A
    // name that was not registered ends the change with an exception.
    if (!kind || !kind->canCreate()) throw std::logic_error(unregisteredError(targetClass.name()));
    // The root's own start runs once, before the first scene is created.
    if (firstLoadFlg == 0) {
        if (adManager_ && root_.myTW) adManager_->setAd_id(root_.myTW->get_ad_id());
        root_._start();
        firstLoadFlg = 1;
    }
    targetClass = *kind;
    targetScene = kind->create();
    targetScene->setName(kind->name());
    root_.root()->addChild(targetScene);
}

void SceneController::raiseToTop(const std::shared_ptr<rt::DisplayObject>& object) {
    rt::Sprite& top = *root_.root();
    // A child already on the root is moved to the last index, which is drawn on top.
    if (object->parent() == &top)
        top.setChildIndex(object.get(), top.numChildren() - 1);
    else
        top.addChild(object);
}

// --- interstitials ---

std::int64_t SceneController::nowSeconds() const { return root_.services().clock.unixSeconds(); }

bool SceneController::startOrdinaryInterstitial() {
    // The pacing hook runs only when the panel really started, so a failed attempt does not reset
    // the wait for videos.
    if (!adManager_ || !adManager_->_start_interAdMC()) return false;
    adManager_->movieInterStart(false);
    return true;
}

bool SceneController::playInterMovie() {
    SceneVideos* videos = root_.videoRewards;
    // The caller must have checked adManager_. The counters are cleared only after the play was
    // accepted, so a refusal leaves them as they were.
    if (!videos || !videos->playAd_Inter([this](bool viewed) { _interMovieEndFunction(viewed); })) return false;
    adManager_->clear();
    adManager_->movieInterStart(true);
    return true;
}

// At most once per change: a requested video first, then the scene-change interstitial when due.
// True when it started an advert.
bool SceneController::cm_disp_check() {
    if (!cm_disp_checkFlg) return false;
    cm_disp_checkFlg = false;
    if (!adManager_) return false;
    if (showInterMovie_FLG) {
        // The request is used up even if neither advert starts; the ordinary rules below then get
        // their turn.
        showInterMovie_FLG = false;
        bool videos = adManager_->useInterMovie() && root_.videoRewards;
        if (videos && playInterMovie()) return true;
        if (startOrdinaryInterstitial()) return true;
    }
    if (!adManager_->getSceneChangeOn()) {
        // While scene-change adverts are off, the last advert time moves along with the clock, so
        // switching them on does not make one due at once.
        adManager_->setLastCMTime(nowSeconds());
        return false;
    }
    if (!interAD_display) return false;
    if (adManager_->_is_disp_interAdMC()) return false;
    int dispSec = adManager_->get_dispSec();
    // With dispSec 60 and the last advert at second 1000, one is due from 1061 on, not at 1060. If
    // it does not start, the change count below is still tried.
    if (dispSec > 0 && nowSeconds() - adManager_->get_lastCMTime() > dispSec && adManager_->_start_interAdMC())
        return true;
    // A maximum of 0 turns this rule off.
    int maxCount = adManager_->get_kirikaeCntMax();
    if (maxCount > 0 && adManager_->get_kirikaeCntNow() >= maxCount && adManager_->_start_interAdMC()) return true;
    return false;
}

// Only leaves a request; cm_disp_check takes it up at the next change.
void SceneController::showInterAD() { showInterMovie_FLG = true; }

void SceneController::checkInterMovie() {
    if (adManager_) adManager_->movieInterCheck();
}

bool SceneController::showInterAD_NOW(const std::string& color) {
    if (!adManager_) return false;
    SceneVideos* videos = root_.videoRewards;
    if (adManager_->useInterMovie() && videos && videos->isAdAvailable_Inter()) {
        // The pacing restarts as the fade begins, some frames before the video itself is asked to
        // play.
        adManager_->clear();
        adManager_->movieInterStart(true);
        anten_->interAntenLoop(color, [this] {
            // Looked up again, because this runs frames later, when the fade has become opaque.
            if (root_.videoRewards)
                root_.videoRewards->playAd_Inter([this](bool viewed) { _interMovieEndFunction(viewed); });
        });
        return true;
    }
    return startOrdinaryInterstitial();
}

void SceneController::_interMovieEndFunction(bool) {
    // Cleared a second time, so the wait for the next advert counts from the end of the video, not
    // its start.
    if (adManager_) adManager_->clear();
    // Does nothing after a video played during a change, since that one started without the
    // backdrop.
    anten_->interMeitenLoop();
    if (adManager_) adManager_->movieInterEnd();
}

// --- push registration ---

void SceneController::push_display() {
    if (root_.isAndroid() || !root_.so) return;
    StoreData& data = root_.so->data;
    // The stored flag keeps the registration to one attempt across runs.
    if (data["pushFlg"].toInt() != 0) return;
    // Nobody keeps the registrar: it stays alive by itself until its device token is sent.
    std::make_shared<PushRegistrarIOS>(root_.services(), root_.push_app_id, root_.push_client_id, root_.push_domain)
        ->_regist();
    data["pushFlg"] = 1;
    root_.so->flush();
    if (adManager_) adManager_->setZengamenCnt(adManager_->get_zengamenCnt() + 1);
    // MainShori::_active reads this count and skips the adverts of the next resume.
    ++pushCnt;
}

// --- suspend and resume ---

void SceneController::_chudan() {
    // Only a clip that is moving is frozen and marked; one waiting for the gate must stay stopped
    // when the app resumes.
    if (changing() && loading_->isPlaying()) {
        loading_->stop();
        loadingFrozen_ = true;
    }
    if (!is_start || !targetScene) return;
    // Remembered so that _active can tell whether the same scene is still current.
    chudanScene = targetScene;
    try {
        targetScene->_chudan();
    } catch (...) {
        // A scene that cannot pause stays as it is.
    }
}

void SceneController::_active() {
    if (loadingFrozen_) {
        loadingFrozen_ = false;
        if (changing()) loading_->play();
    }
    // A scene that became current during the suspend was not paused, so it gets no resume call.
    if (!is_start || !targetScene || chudanScene.lock() != targetScene) return;
    try {
        targetScene->_active();
    } catch (...) {
        // A scene that cannot continue stays as it is.
    }
}

// --- queries ---

BaseScene* SceneController::getParentScene(const rt::DisplayObject* object) const {
    const SceneKind* kind = registered(targetClass.name());
    if (!object || !kind) return nullptr;
    // The search starts at the parent, so a scene passed in does not find itself. Only the kind of
    // the current target counts: an object in a waiting scene of another kind gives null.
    for (rt::DisplayObject* up = object->parent(); up; up = up->parent()) {
        if (kind->isInstance(*up)) return dynamic_cast<BaseScene*>(up);
    }
    return nullptr;
}

// Empty while a change is under way, until startTarget sets is_start.
SceneKind SceneController::getStartClass() const { return is_start ? targetClass : SceneKind(); }

std::shared_ptr<BaseScene> SceneController::getStartScene() const { return is_start ? targetScene : nullptr; }

// A waiting scene comes first, since that is where a return would lead; otherwise it is the kind
// last left.
SceneKind SceneController::getBeforeClass() const { return taikiClass.empty() ? beforeClass : taikiClass; }

// --- the frame-rate gate ---

void SceneController::set_fps_ok_per(int percent) { def_fps_ok_per = percent / 100.0; }
void SceneController::set_fps_ok_sec(double seconds) { def_fps_ok_sec = seconds; }
// A percentage of 70 is kept as 0.7. Call this before requesting the change: startChange copies
// the value and startTarget clears it. Zero means the default applies.
void SceneController::onetime_set_fps_ok_per(int percent) { onetime_fps_ok_per = percent / 100.0; }
void SceneController::onetime_set_fps_ok_sec(double seconds) { onetime_fps_ok_sec = seconds; }
