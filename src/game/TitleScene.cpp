/*
 * Runs a two-page screen whose input is mostly turned into numbers first and acted on later.
 * Button and key handlers either store a click code, which clickFlgChecker carries out and clears,
 * or ask for a page through requestPage, which pageChangeStep then moves through a fade one state
 * at a time. shownPage_ and statChangeFlg_ are shared by the keys, the fade callback and the loop,
 * and decide what is accepted. _start hooks up the input and _remove takes it down again.
 */
#include "TitleScene.h"

#include "Main.h"
#include "common/ChildOrStandIn.h"
#include "common/MyUtil.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"
#include "system/scene/AntenSprite.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

constexpr const char* kBlack = "000000";

}  // namespace

TitleScene::TitleScene()
    : BaseScene(rt::Library::shared().timeline(CLASS_NAME)),
      root_(*Main::getInstance()),
      fade_(std::make_unique<AntenSprite>(root_)) {
    // The two pages are fetched first because the buttons below are looked up inside them.
    gamenNormal = childOrStandIn<rt::MovieClip>(*this, "gamenNormal");
    gamenOption = childOrStandIn<rt::MovieClip>(*this, "gamenOption");
    toStart = childOrStandIn<rt::MovieClip>(*gamenNormal, "toStart");
    dummyStart = childOrStandIn<rt::MovieClip>(*gamenNormal, "dummyStart");
    jishaBtn = childOrStandIn<rt::MovieClip>(*gamenNormal, "jishaBtn");
    optBtn = childOrStandIn<rt::MovieClip>(*gamenNormal, "optBtn");
    toBack = childOrStandIn<rt::MovieClip>(*gamenOption, "toBack");
    bgmBtn = childOrStandIn<rt::MovieClip>(*gamenOption, "bgmBtn");
    seBtn = childOrStandIn<rt::MovieClip>(*gamenOption, "seBtn");
    toReview = childOrStandIn<rt::MovieClip>(*gamenOption, "toReview");
    toLineFriend = childOrStandIn<rt::MovieClip>(*gamenOption, "toLineFriend");
    privacy = childOrStandIn<rt::MovieClip>(*gamenOption, "privacy");

    root_.pro->sceneNoUpdate(root_.pro->sceneNoTitle);
    // The shift is relative to the current position, so it must run only once per scene: with an
    // offset of 40, a button at 60 moves to 20, and a second run would put it at -20.
    for (const auto& top : {jishaBtn, optBtn, privacy}) top->setY(top->y() - root_.headerHosei());
    showMuteSwitches();
    showPage(PAGE_NORMAL);
}

TitleScene::~TitleScene() = default;

void TitleScene::_start() {
    root_.sceneController->push_display();
    // The full-screen advert is started only while its counter is still 0; without an ad manager
    // the step is skipped.
    if (SceneAds* ads = root_.adManager.get(); ads && ads->get_zengamenCnt() == 0) ads->_start_jishaZengamen();
    BaseScene::_start();
    root_.soundMaster->playCurrentNoBGM();
    registerControls();
    // Any key passed on other than Escape counts as start. The callback captures this, so _remove
    // has to stop the listening.
    keys_.listen(root_.services().stage, [this](std::string_view key) {
        if (key == "Escape")
            keyBack();
        else
            keyStart();
    });
    // Set only after the controls are registered; until then keyStart and keyBack ignore their
    // keys.
    started_ = true;
    switchInterstitialsOn();
}

void TitleScene::registerControls() {
    MyClickManager& clicks = *root_.myClickManager;
    // The press is taken by dummyStart, not by toStart, whose alpha blink() keeps changing.
    clicks.addEventListener(dummyStart.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_TO_SELECT); });
    clicks.addEventListener(jishaBtn.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_JISHA); });
    clicks.addEventListener(optBtn.get(), [this](rt::Event&) { requestPage(PAGE_OPTION); });
    clicks.addEventListener(toBack.get(), [this](rt::Event&) { requestPage(PAGE_NORMAL); });
    // The mute buttons act at once instead of going through a click code. The setting flips before
    // the click sound is requested, so playSEClick already meets the new state.
    clicks.addEventListener(bgmBtn.get(), [this](rt::Event&) {
        root_.soundMaster->bgmNGChange();
        showMuteSwitches();
        root_.soundMaster->playSEClick();
    });
    clicks.addEventListener(seBtn.get(), [this](rt::Event&) {
        root_.soundMaster->seNGChange();
        showMuteSwitches();
        root_.soundMaster->playSEClick();
    });
    clicks.addEventListener(toReview.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_REVIEW); });
    clicks.addEventListener(toLineFriend.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_LINE_FRIEND); });
    clicks.addEventListener(privacy.get(), [this](rt::Event&) { setClickFlg(CLICK_FLG_PRIVACY); });
}

// From the first start on, every start of the app switches the interstitials on (Main).
void TitleScene::switchInterstitialsOn() {
    StoreData& data = root_.so->data;
    if (data.get("op").toInt() != 0) return;
    // Marked as done whether or not there is an ad manager, so later starts return at the test
    // above.
    data["op"] = 1;
    if (SceneAds* ads = root_.adManager.get()) {
        ads->setSceneChangeOn(true);
        ads->setHouchiOn(true);
        ads->setChudanFukkiOn(true);
    }
}

bool TitleScene::advertShowing() const {
    const SceneAds* ads = root_.adManager.get();
    return ads && (ads->_is_disp_interAdMC() || ads->_is_disp_jishaZengamen());
}

void TitleScene::play_loop() {
    // While an advert is up, the blink, the page state and the loop's closing steps all stand
    // still and resume where they were.
    if (advertShowing()) return;
    blink();
    pageChangeStep();
    loopEndSteps();
}

void TitleScene::blink() {
    double alpha = toStart->alpha() + blinkStep_;
    toStart->setAlpha(alpha);
    // Sets the sign outright instead of negating it. If rounding carries alpha to 0.35, the next
    // frame is back at about 0.4, and a negation there would send it down again. From 1 down to
    // 0.4 takes about 12 frames.
    if (alpha <= BLINK_LOW) blinkStep_ = BLINK_STEP;
    if (alpha >= 1) blinkStep_ = -BLINK_STEP;
}

void TitleScene::requestPage(int page) {
    // A request during a running change is dropped, which keeps moveStat_ steady until the fade
    // callback reads it.
    if (statChangeFlg_ != STAT_IDLE) return;
    moveStat_ = page;
    statChangeFlg_ = STAT_REQUESTED;
    root_.soundMaster->playSEClick();
}

// The fade runs on its own frames, so it completes even while an advert holds this loop; the
// loop only notices the end.
void TitleScene::pageChangeStep() {
    switch (statChangeFlg_) {
        case STAT_REQUESTED:
            statChangeFlg_ = STAT_FADING;
            // The pages are swapped in the callback, and the brightening starts only after that,
            // so the swap falls between the two halves of the fade.
            fade_->interAntenLoop(kBlack, [this] {
                showPage(moveStat_);
                fade_->interMeitenLoop();
            });
            break;
        case STAT_FADING:
            // Both tests are needed: the page number matches as soon as the swap is done, but the
            // fade sprite keeps its parent until the brightening is over.
            if (shownPage_ == moveStat_ && !fade_->sprite()->parent()) statChangeFlg_ = STAT_FINISHED;
            break;
        // Idle comes one pass later, and only then does requestPage accept a new page.
        case STAT_FINISHED:
            statChangeFlg_ = STAT_IDLE;
            moveStat_ = PAGE_NONE;
            break;
        default:
            break;
    }
}

void TitleScene::showPage(int page) {
    shownPage_ = page;
    auto place = [](rt::MovieClip& gamen, bool shown) {
        gamen.setVisible(shown);
        // A hidden page is also moved away, to x -3000 and y 3000, since PARK is negative; the
        // shown one returns to 0, 0.
        gamen.setX(shown ? 0 : PARK);
        gamen.setY(shown ? 0 : -PARK);
    };
    place(*gamenNormal, page == PAGE_NORMAL);
    place(*gamenOption, page == PAGE_OPTION);
}

void TitleScene::showMuteSwitches() {
    const SoundMaster& sound = *root_.soundMaster;
    for (auto [button, muted] : {std::pair{bgmBtn.get(), sound.bgmNGFlg()}, std::pair{seBtn.get(), sound.seNGFlg()}}) {
        // Frame 2 shows muted and frame 1 sounding; a button without an onoff clip is left as it
        // is.
        if (auto onoff = rt::as<rt::MovieClip>(button->getChildByName("onoff"))) onoff->gotoAndStop(muted ? 2 : 1);
    }
}

void TitleScene::clickFlgChecker() {
    switch (clickFlg()) {
        // If the scene is not registered, the code is still cleared below and the press simply has
        // no effect.
        case CLICK_FLG_TO_SELECT:
            // A change to a screen the controller does not know would stop the game at its swap.
            if (root_.sceneController->isRegistered(SELECT_SCENE))
                root_.sceneController->toScene(SceneKind::named(SELECT_SCENE), false);
            break;
        case CLICK_FLG_JISHA:
            if (SceneAds* ads = root_.adManager.get()) ads->_start_jishaWall();
            break;
        case CLICK_FLG_REVIEW:
            MyUtil::_review();
            break;
        case CLICK_FLG_LINE_FRIEND:
            MyUtil::_line_friend();
            break;
        case CLICK_FLG_PRIVACY:
            MyUtil::openOnServer(PRIVACY_PATH);
            break;
        default:
            // Codes unknown here go to the base class, and the early return leaves the flag as the
            // base class left it.
            BaseScene::clickFlgChecker();
            return;
    }
    setClickFlg(0);
}

void TitleScene::keyStart() {
    // Stores the same code as a press on dummyStart, so both ways of starting share one path; it
    // is refused on the option page and during a page change.
    if (started_ && shownPage_ == PAGE_NORMAL && statChangeFlg_ == STAT_IDLE) setClickFlg(CLICK_FLG_TO_SELECT);
}

void TitleScene::keyBack() {
    // Needs no test for a running change, because requestPage refuses one itself.
    if (started_ && shownPage_ == PAGE_OPTION) requestPage(PAGE_NORMAL);
}

void TitleScene::_remove() {
    // Cleared first so that a late key does nothing while the input, adverts and loop are being
    // shut down.
    started_ = false;
    keys_.stop();
    if (root_.adManager) root_.adManager->_adStopAll();
    stopPlayLoop();
    root_.myClickManager->removeEventListenerAll(this);
}
