/*
 * Runs one question from entry to verdict, stepped by play_loop. The constructor builds the
 * layout, picks the start animation or straight play, and fixes the range the mark may move in.
 * Header and answer button presses are stored as a click code that clickFlgChecker turns into a
 * scene change, a zoom, a verdict or a reserved popup number, while presses on the picture move
 * the mark at once. popupOpenFunc turns the reserved number yoyakuPopNo into the open one,
 * currentPopNo, which directs popup steps, closing and the Escape key. Pro::currentStageNo carries
 * the question number into the next scene.
 */
#include "GameScene.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ConstTables/PlayStatus.h"
#include "Game/Header.h"
#include "Game/StageControll.h"
#include "Game/StartAnim.h"
#include "Main.h"
#include "Popup/AnswerPop.h"
#include "Popup/HintPop.h"
#include "Popup/PopupParts.h"
#include "Popup/QuistionPop.h"
#include "SaveDataManager.h"
#include "common/DesktopKeys.h"
#include "common/MyUtil.h"
#include "lib/KUtil.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "system/ads/Ad.h"
#include "system/input/MyClickManager.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"

namespace {

// The game screen's layout, with the classes of its drawn pieces linked first, so that the
// layout builds them.
std::shared_ptr<const rt::TimelineDef> gameTimeline() {
    rt::Library& library = rt::Library::shared();
    if (!library.isLinked("StageControll")) {
        library.link<StageControll>("StageControll");
        library.link<StartAnim>("StartAnim");
        library.link<Header>("Header");
    }
    return library.timeline(GameScene::SCENE_NAME);
}

}  // namespace

GameScene::GameScene() : BaseScene(gameTimeline()) {
    stageBase = rt::as<StageControll>(getChildByName("stageBase"));
    toTapStage = rt::as<rt::MovieClip>(getChildByName("toTapStage"));
    tapMark = rt::as<rt::MovieClip>(getChildByName("tapMark"));
    tapTenmetsu = popupPart(tapMark.get(), "tapTenmetsu");
    toAnswer = rt::as<rt::MovieClip>(getChildByName("toAnswer"));
    header = rt::as<Header>(getChildByName("header"));
    changeBGM = rt::as<rt::MovieClip>(getChildByName("changeBGM"));
    bgmNo = popupPart<rt::TextField>(changeBGM.get(), "bgm_no");

    // Precondition: Main's instance and its pro exist before a game scene is built.
    Pro& pro = *root().pro;
    pro.sceneNoUpdate(pro.sceneNoGame);
    currentStageNo = Pro::currentStageNo;
    // The animation is made only when IDUpdateCheck reports true. If there is none, play begins
    // directly, with the question popup reserved just as play_loop does when the animation ends.
    if (pro.IDUpdateCheck()) {
        startAnimation = rt::Library::shared().createAs<StartAnim>("StartAnim");
        if (startAnimation) {
            addChild(startAnimation);
            startAnimation->initialize();
        }
    }
    if (startAnimation) {
        playStat = STAT_BEGGIN;
    } else {
        playStat = STAT_PLAYING;
        yoyakuPopNo = POP_NO_QUESTION;
    }
    // Order matters from here on: gameScaleChanger reads the size of the stageBase picture and may
    // shift the tap area, and _initialize derives the mark's range from where that area ends up.
    if (stageBase) stageBase->initialize();
    saveEntered();
    if (header) header->setY(header->y() - root().headerHosei());
    gameScaleChanger();
    KUtil::mcSelfMouseEnaChildFalse({tapMark.get()});
    _initialize();
    KUtil::mcExceptAllMouseEnaChildFalse(*this, false, {header, toAnswer, toTapStage, changeBGM});
    // Lying on top, the animation keeps presses from what is below until it ends.
    if (startAnimation) startAnimation->setMouseEnabled(true);
}

GameScene::~GameScene() = default;

Main& GameScene::root() const { return *Main::getInstance(); }

void GameScene::saveEntered() {
    SaveDataManager& save = *root().saveData;
    save.setEriasStatus(currentStageNo, PlayStatus::NOT_CLEAR);
    save.setStagesStatus(root().pro->IDGet(), PlayStatus::NOT_CLEAR);
}

// The picture is fitted to the bottom margin of a tall display by moving, never by scaling.
void GameScene::gameScaleChanger() {
    if (!toAnswer || !toTapStage || !stageBase) return;
    int margin = root().displayMarginBottom();
    double answerTop = toAnswer->y() - toAnswer->height() / 2;
    double tapBottom = toTapStage->y() + toTapStage->height() / 2;
    // The gap is the distance between tap area and answer button plus 10. With 30 between them it
    // is 40: a margin of 50 leaves the picture alone and lowers the button by 25, a margin of 20
    // lifts picture and tap area by 20.
    int gap = std::abs(int(answerTop - tapBottom)) + GAP_MARGIN;
    if (margin >= gap) {
        toAnswer->setY(toAnswer->y() + margin / 2.0);
        return;
    }
    int shift = gap / 2;
    stageBase->setY(stageBase->y() - shift);
    toTapStage->setY(toTapStage->y() - shift);
    toTapStage->setWidth(stageBase->width());
    toTapStage->setHeight(stageBase->height());
    if (startAnimation) startAnimation->sizeHosei(-shift, 1);
}

void GameScene::_initialize() {
    currentPopNo = POP_NO_NONE;
    setClickFlg(0);
    if (tapMark) tapMark->setVisible(false);
    if (toAnswer) {
        toAnswer->setVisible(false);
        toAnswer->setMouseEnabled(true);
    }
    if (toTapStage) {
        toTapStage->setMouseEnabled(true);
        // A quarter of the mark is cut from each side: the mark stays wholly on the picture.
        double markW = tapMark ? tapMark->width() : 0;
        double markH = tapMark ? tapMark->height() : 0;
        // The scene lies at the stage's origin: its coordinates are the stage's.
        rt::Rectangle area = toTapStage->getBounds(this);
        // An area 640 wide from x 0 and a mark 100 wide give w = 590 around 320: the mark's centre
        // may go from 25 to 615.
        double w = area.width - markW / 2;
        double h = area.height - markH / 2;
        double cx = area.x + area.width / 2;
        double cy = area.y + area.height / 2;
        // These limits are taken before the area is enlarged below; a press in the added strip is
        // pulled back inside them by placeMark.
        tapLeft = int(cx - w / 2);
        tapRight = int(cx + w / 2);
        tapTop = int(cy - h / 2);
        tapBottom = int(cy + h / 2);
        // The area taking presses grows a little beyond the picture.
        toTapStage->setHeight(toTapStage->height() + markH / 10);
        toTapStage->setWidth(toTapStage->width() + markW / 2);
    }
    if (tapTenmetsu) tapTenmetsu->gotoAndStop(TENMETSU_STOP);
    collectFlg = false;
    zoomFlg = false;
}

// Listeners are added here since weak_from_this has no owner to refer to while the constructor
// runs.
void GameScene::_start() {
    SoundMaster& sound = *root().soundMaster;
    sound.playCurrentNoBGM();
    if (bgmNo) bgmNo->setText(std::to_string(sound.currentNo()));
    if (root().ad_fotter) root().ad_fotter->_start();
    BaseScene::_start();
    registerControls();
    // keyListener_ also tells whether a listener is registered: a second _start adds no second
    // one, and _remove resets it to 0.
    if (rt::Stage* s = root().root()->stage(); s && keyListener_ == 0)
        keyListener_ = s->addEventListener(rt::EventType::KeyDown, [weak = weak_from_this()](rt::Event& e) {
            if (auto self = rt::as<GameScene>(weak.lock())) self->onKey(e);
        });
}

void GameScene::registerControls() {
    MyClickManager& clicks = *root().myClickManager;
    // Makes a handler that only stores a code; the action follows when clickFlgChecker runs.
    // Handlers hold a weak reference, so one that outlives the scene does nothing.
    auto request = [this](int code) {
        return [weak = weak_from_this(), code](rt::Event&) {
            if (auto self = rt::as<GameScene>(weak.lock())) self->setClickFlg(code);
        };
    };
    auto call = [this](void (GameScene::*method)(rt::Event&)) {
        return [weak = weak_from_this(), method](rt::Event& e) {
            if (auto self = rt::as<GameScene>(weak.lock())) (self.get()->*method)(e);
        };
    };
    if (header) {
        clicks.addEventListener(header->toStageBack.get(), request(CLICK_FLG_TO_BACK));
        clicks.addEventListener(header->toQuestion.get(), request(CLICK_FLG_QUESTION));
        clicks.addEventListener(header->toHint.get(), request(CLICK_FLG_HINT));
    }
    clicks.addEventListener(toAnswer.get(), request(CLICK_FLG_ANSWER));
    clicks.addEventListenerDownUp(toTapStage.get(), call(&GameScene::tapDown), call(&GameScene::tapUp));
    clicks.addEventListenerMove(toTapStage.get(), call(&GameScene::tapMove));
    // Dragging off the picture counts as a release, so the answer button, disabled by tapDown,
    // comes back.
    clicks.addEventListenerOut(toTapStage.get(), call(&GameScene::tapUp));
    clicks.addEventListener(changeBGM.get(), [weak = weak_from_this()](rt::Event&) {
        auto self = rt::as<GameScene>(weak.lock());
        if (!self) return;
        int track = self->root().soundMaster->soundChange();
        if (self->bgmNo) self->bgmNo->setText(std::to_string(track));
    });
}

void GameScene::_remove() {
    if (root().adManager) root().adManager->_adStopAll();
    stopPlayLoop();
    root().myClickManager->removeEventListenerAll(this);
    // The key listener below sits on the stage, not on one of the scene's controls, so it is taken
    // off separately by its id.
    if (keyListener_ != 0) {
        if (rt::Stage* s = root().root()->stage()) s->removeEventListener(keyListener_);
        keyListener_ = 0;
    }
}

void GameScene::play_loop() {
    // A non-zero chudanFlg freezes the scene: the animation, the zoom, the verdict countdown and
    // loopEndSteps are all skipped.
    if (root().chudanFlg != 0) return;
    if (playStat == STAT_BEGGIN) {
        if (!startAnimation || startAnimation->_play_loop_flg()) {
            yoyakuPopNo = POP_NO_QUESTION;
            playStat = STAT_PLAYING;
            if (toTapStage) toTapStage->setMouseEnabled(true);
            if (startAnimation) startAnimation->setMouseEnabled(false);
        }
    } else if (playStat == STAT_PLAYING) {
        if (stageBase) stageBase->_play_loop();
        if (answerWaitFlg) {
            // The count stops at 0 and the verdict stays pending while a popup is open; it is
            // reserved in the first step that finds none.
            if (answerWaitCnt > 0) --answerWaitCnt;
            // A question or hint popup opened during the wait is closed first: the verdict is
            // never dropped.
            if (answerWaitCnt <= 0 && currentPopNo == POP_NO_NONE) {
                answerWaitFlg = false;
                yoyakuPopNo = POP_NO_ANSWER;
            }
        }
    }
    loopEndSteps();
}

// ---- The tap mark ----

rt::Point GameScene::markPoint() const { return tapMark ? MyUtil::getGlobalPoint(*tapMark) : rt::Point{}; }

// Clamping is done in stage coordinates: the point is cut to whole numbers, held to the range,
// then converted for the mark's parent. With a range of 25 to 615, x 700.6 becomes 615.
void GameScene::placeMark(const rt::Point& stagePoint) {
    if (!tapMark) return;
    int x = std::clamp(int(stagePoint.x), tapLeft, tapRight);
    int y = std::clamp(int(stagePoint.y), tapTop, tapBottom);
    rt::Point local =
        tapMark->parent() ? tapMark->parent()->globalToLocal({double(x), double(y)}) : rt::Point{double(x), double(y)};
    tapMark->setX(local.x);
    tapMark->setY(local.y);
}

// Tests the mark's clamped position, not the finger's, so callers place the mark first.
bool GameScene::checkZoomZone() const {
    return stageBase && stageBase->checkZoomZone() && isInZoomZone(markPoint(), *stageBase->zoomZoneMC());
}

bool GameScene::isInZoomZone(const rt::Point& mark, const rt::DisplayObject& zone) {
    rt::Point centre = MyUtil::getGlobalPoint(zone);
    return std::abs(int(mark.x - centre.x)) <= zone.width() / 2 &&
           std::abs(int(mark.y - centre.y)) <= zone.height() / 2;
}

// The mark and the button as a press or a move over the picture leaves them.
void GameScene::showZoomState(bool inZoomZone) {
    if (tapMark) tapMark->gotoAndStop(inZoomZone ? TAP_MARK_ZOOM : TAP_MARK_NORMAL);
    if (stageBase) stageBase->checkZoom(inZoomZone);
    if (toAnswer) toAnswer->gotoAndStop(inZoomZone ? ANSWER_BUTTON_ZOOM : ANSWER_BUTTON_ANSWER);
}

void GameScene::tapDown(rt::Event& e) {
    if (tapMark) tapMark->setVisible(true);
    placeMark({e.stageX, e.stageY});
    if (toAnswer) toAnswer->setMouseEnabled(false);
    // Only a release can make zoomFlg true, though the mark and button already show the zoom state
    // during the drag.
    zoomFlg = false;
    showZoomState(checkZoomZone());
}

void GameScene::tapMove(rt::Event& e) {
    placeMark({e.stageX, e.stageY});
    showZoomState(checkZoomZone());
}

void GameScene::tapUp(rt::Event& e) {
    root().soundMaster->playSE(SoundMaster::SE_ENTER);
    releaseAt({e.stageX, e.stageY});
}

void GameScene::releaseAt(const rt::Point& stagePoint) {
    placeMark(stagePoint);
    if (toAnswer) {
        toAnswer->setVisible(true);
        toAnswer->setMouseEnabled(true);
    }
    // This value decides later what the answer button does: clickFlgChecker zooms when it is true
    // and judges the spot otherwise.
    zoomFlg = checkZoomZone();
    if (tapMark) tapMark->gotoAndStop(zoomFlg ? TAP_MARK_ZOOM : TAP_MARK_NORMAL);
    if (toAnswer) toAnswer->gotoAndStop(zoomFlg ? ANSWER_BUTTON_ZOOM : ANSWER_BUTTON_ANSWER);
    if (stageBase) stageBase->checkZoom(zoomFlg);
}

// ---- Press requests ----

void GameScene::clickFlgChecker() {
    BaseScene::clickFlgChecker();
    switch (clickFlg()) {
        case CLICK_FLG_TO_BACK:
            toSelectScene();
            break;
        case CLICK_FLG_QUESTION:
            yoyakuPopNo = POP_NO_QUESTION;
            break;
        case CLICK_FLG_HINT:
            yoyakuPopNo = POP_NO_HINT;
            break;
        case CLICK_FLG_ANSWER:
            root().soundMaster->playSE(SoundMaster::SE_ENTER);
            if (zoomFlg)
                startZoom();
            else
                confirmSpot();
            break;
        default:
            break;
    }
    setClickFlg(0);
}

// The verdict is settled at the press and shown later through play_loop. Until then button and tap
// area are both disabled, so the judged spot stays where it is.
void GameScene::confirmSpot() {
    if (toAnswer) toAnswer->setVisible(false);
    collectFlg = judge();
    if (tapTenmetsu) tapTenmetsu->gotoAndPlay(TENMETSU_BLINK);
    if (tapMark) tapMark->gotoAndStop(TAP_MARK_ANSWERED);
    if (toAnswer) toAnswer->setMouseEnabled(false);
    if (toTapStage) toTapStage->setMouseEnabled(false);
    answerWaitFlg = true;
    // One and a half seconds: 36 steps at 24 fps.
    answerWaitCnt = int(root().fps * 1.5);
}

// The hit zone first; when it is missed, the sub hit zone.
bool GameScene::judge() {
    // A frame without a main hit zone is a miss outright; its sub hit zone is then not consulted.
    if (!stageBase || !stageBase->checkHitZone()) return false;
    rt::Point mark = markPoint();
    if (colRecTap(mark, *stageBase->hitZoneMC())) return true;
    return stageBase->isHitZoneSub() && colRecTap(mark, *stageBase->hitZoneSubMC());
}

bool GameScene::colRecTap(const rt::Point& mark, const rt::DisplayObject& zone) {
    rt::Point centre = MyUtil::getGlobalPoint(zone);
    // Half sizes and distances both lose their fractions: a zone 45 wide has a half width of 22,
    // so a mark 22.9 from the centre still hits and one at 23 misses.
    int halfW = int(zone.width() * 0.5);
    int halfH = int(zone.height() * 0.5);
    return std::abs(int(mark.x - centre.x)) <= halfW && std::abs(int(mark.y - centre.y)) <= halfH;
}

void GameScene::startZoom() {
    if (!stageBase) return;
    // The tap area stays disabled until the fade's callback. That callback has to come after this
    // method returns, as the disabling below would otherwise undo it.
    stageBase->nextRoomSet([weak = weak_from_this()] {
        if (auto self = rt::as<GameScene>(weak.lock()); self && self->toTapStage)
            self->toTapStage->setMouseEnabled(true);
    });
    if (toTapStage) toTapStage->setMouseEnabled(false);
    // The old mark was placed on the wider frame: mark and button stay hidden until the player
    // presses the closer one.
    if (toAnswer) toAnswer->setVisible(false);
    if (tapMark) tapMark->setVisible(false);
    zoomFlg = false;
}

// ---- Popups ----

BasePopup::CloseFunc GameScene::closeFunc() {
    return [weak = weak_from_this()] {
        if (auto self = rt::as<GameScene>(weak.lock())) self->popupCloseFunc();
    };
}

BasePopup* GameScene::openPopup() const {
    switch (currentPopNo) {
        case POP_NO_QUESTION:
            return quistionPop.get();
        case POP_NO_HINT:
            return hintPop.get();
        case POP_NO_ANSWER:
            return answerPop.get();
        default:
            return nullptr;
    }
}

void GameScene::popupOpenFunc() {
    BaseScene::popupOpenFunc();
    int number = yoyakuPopNo;
    if (number <= 0) return;
    // The reservation is taken out before the popup is built, so it opens once.
    yoyakuPopNo = POP_NO_NONE;
    auto raise = [this](const std::shared_ptr<BasePopup>& popup) {
        if (popup->parent() != this) addChild(popup);
        setChildIndex(popup.get(), numChildren() - 1);
    };
    if (number == POP_NO_QUESTION) {
        if (!quistionPop) quistionPop = std::make_shared<QuistionPop>();
        raise(quistionPop);
        quistionPop->_set(closeFunc());
    } else if (number == POP_NO_HINT) {
        if (!hintPop) hintPop = std::make_shared<HintPop>();
        raise(hintPop);
        hintPop->_set(closeFunc());
    } else if (number == POP_NO_ANSWER) {
        openAnswerPop();
        return;
    } else {
        return;
    }
    currentPopNo = number;
}

// The order carries the result: words are compared with the save before they are written to it,
// and saveCorrectAnswer runs before nextStageIDFlg is read. A wrong answer yields no words and
// saves no progress.
void GameScene::openAnswerPop() {
    if (tapMark) tapMark->setVisible(false);
    std::shared_ptr<rt::BitmapData> capture = stageBase ? stageBase->answerBitCapture() : nullptr;
    std::vector<int> words = collectFlg ? root().pro->stageWordCheckForNos() : std::vector<int>{};
    bool newWord = false;
    for (int word : words) {
        SaveDataManager& save = *root().saveData;
        // If the words are 3 and 7 and 3 is already held, only 7 is written, newWord turns true,
        // and both go to wordGet.
        if (save.getWordData(word) >= PlayStatus::WORD_GOT) continue;
        newWord = true;
        save.setWordData(word);
    }
    bool lastRoom = collectFlg && saveCorrectAnswer();
    // The answer popup shows its own banner; the footer's web view would lie above the popup.
    if (root().ad_fotter) root().ad_fotter->_stop();
    if (!answerPop) answerPop = std::make_shared<AnswerPop>();
    if (answerPop->parent() != this) addChild(answerPop);
    answerPop->_set(closeFunc(), collectFlg, capture);
    if (nextStageIDFlg) answerPop->notNextSet();
    if (lastRoom) answerPop->maxStageSet();
    if (collectFlg && !words.empty()) answerPop->wordGet(newWord, words);
    setChildIndex(answerPop.get(), numChildren() - 1);
    currentPopNo = POP_NO_ANSWER;
}

// The question cleared, and its room on its last question (opening the next room, or none when
// this was the last room: then true).
bool GameScene::saveCorrectAnswer() {
    SaveDataManager& save = *root().saveData;
    Pro& pro = *root().pro;
    save.setEriasStatus(currentStageNo, PlayStatus::CLEAR);
    // Within a room, clearing question 5 marks 5 CLEAR and 6 YET_ENTER. After a room's last
    // question the number is not simply raised by one: the question to open comes from
    // nextIDStartNo.
    if (!pro.IDNextStageUpdateCheck()) {
        save.setEriasStatus(currentStageNo + 1, PlayStatus::YET_ENTER);
        return false;
    }
    save.setStagesStatus(pro.IDGet(), PlayStatus::CLEAR);
    int next = pro.nextStageID();
    if (next <= 0) return true;
    save.setStagesStatus(next, PlayStatus::YET_ENTER);
    nextStageIDFlg = true;
    pro.nextStageNo = next;
    save.setEriasStatus(pro.nextIDStartNo(), PlayStatus::YET_ENTER);
    return false;
}

void GameScene::popupCloseFunc() {
    // The answer popup skips the base class's close steps and is not dropped, and currentPopNo
    // keeps its value.
    if (currentPopNo == POP_NO_ANSWER) {
        answerClosed();
        return;
    }
    // The member is emptied, so the next opening builds a fresh popup; the argument keeps the old
    // one alive while it is taken down.
    if (currentPopNo == POP_NO_QUESTION)
        dropPopup(std::exchange(quistionPop, nullptr));
    else if (currentPopNo == POP_NO_HINT)
        dropPopup(std::exchange(hintPop, nullptr));
    BaseScene::popupCloseFunc();
}

void GameScene::dropPopup(std::shared_ptr<BasePopup> popup) {
    if (!popup) return;
    popup->_remove();
    if (popup->parent() == this) removeChild(popup.get());
}

// The answer popup stays on screen: the scene is being left.
void GameScene::answerClosed() {
    switch (answerPop->closeFlg) {
        case AnswerPop::CLOSE_FLG_NEXT:
            // The number is raised before the scene change because the new GameScene reads it in
            // its constructor; a retry leaves it alone and gets the same question.
            ++Pro::currentStageNo;
            checkInterMovie(2);
            toGameScene();
            break;
        case AnswerPop::CLOSE_FLG_RETRY:
            checkInterMovie(2);
            toGameScene();
            break;
        case AnswerPop::CLOSE_FLG_SELECT:
            if (nextStageIDFlg) root().pro->nextOpenFlg = true;
            checkInterMovie(collectFlg ? 1 : 2);
            toSelectScene();
            break;
        default:
            break;
    }
}

// The steps' return values are not used: a popup reports its closing through the function from
// closeFunc.
void GameScene::_popup_loop() {
    if (currentPopNo == POP_NO_ANSWER) {
        if (answerPop) answerPop->play_loop_flg();
    } else if (currentPopNo == POP_NO_QUESTION) {
        if (quistionPop) quistionPop->play_loop_flg();
    } else if (currentPopNo == POP_NO_HINT) {
        if (hintPop) hintPop->play_loop_flg();
    }
}

// ---- Scene changes ----

void GameScene::toGameScene() const { root().sceneController->toScene(SceneKind::named(SCENE_NAME), true); }

// The select screen is entered only once it is part of the game.
void GameScene::toSelectScene() const {
    SceneController& controller = *root().sceneController;
    if (controller.isRegistered(SELECT_SCENE_NAME)) controller.toScene(SceneKind::named(SELECT_SCENE_NAME), true);
}

void GameScene::checkInterMovie(int times) const {
    for (int i = 0; i < times; ++i) root().sceneController->checkInterMovie();
}

// ---- Keys: each does what the finger would on the same control ----

bool GameScene::keyMovesMark() const {
    // The tap area's mouseEnabled also covers the zoom fade, during which startZoom has it off.
    return playStat == STAT_PLAYING && currentPopNo == POP_NO_NONE && toTapStage && toTapStage->mouseEnabled() &&
           !answerWaitFlg;
}

// Arrow keys work out a target point and tap there, so the tap handlers do the rest. With a hidden
// mark the range's middle is the start: a range of 25 to 615 gives 320, and Right goes to 328, or
// 352 with Shift.
void GameScene::onKey(rt::Event& e) {
    const std::string_view key = e.key;
    if (key == "Left" || key == "Right" || key == "Up" || key == "Down") {
        if (!keyMovesMark()) return;
        double step = e.shiftKey ? KEY_STEP_SHIFT : KEY_STEP;
        rt::Point at = tapMark && tapMark->visible()
                           ? markPoint()
                           : rt::Point{(tapLeft + tapRight) / 2.0, (tapTop + tapBottom) / 2.0};
        if (key == "Left") at.x -= step;
        if (key == "Right") at.x += step;
        if (key == "Up") at.y -= step;
        if (key == "Down") at.y += step;
        at.x = std::clamp(at.x, double(tapLeft), double(tapRight));
        at.y = std::clamp(at.y, double(tapTop), double(tapBottom));
        if (rt::Stage* s = root().root()->stage()) DesktopKeys::tapAt(*s, at);
    } else if (key == "Enter" || key == "Space") {
        // The button is hidden before the first release and during a zoom, which leaves Enter and
        // Space without effect.
        if (currentPopNo == POP_NO_NONE && toAnswer && toAnswer->visible() && toAnswer->mouseEnabled())
            DesktopKeys::tapOn(*toAnswer);
    } else if (key == "Escape") {
        if (std::shared_ptr<rt::DisplayObject> back = backButton()) DesktopKeys::tapOn(*back);
    }
}

// What Escape presses: the open popup's way back (the question or hint popup's close button, the
// answer popup's button to the select screen), or the header's back button; none while that
// button is hidden or takes no presses.
std::shared_ptr<rt::DisplayObject> GameScene::backButton() const {
    std::shared_ptr<rt::DisplayObject> button;
    if (currentPopNo == POP_NO_QUESTION || currentPopNo == POP_NO_HINT) {
        button = popupPart<rt::DisplayObject>(openPopup(), "animIn/toClose");
    } else if (currentPopNo == POP_NO_ANSWER) {
        // After a clear that opened the next room, the next button is the one that leads there.
        const char* name = answerPop->collectFlg && answerPop->notNextFlg ? "toNext" : "toSelect";
        // The answer popup has separate clips for a correct and a wrong answer, and the button is
        // looked up in the one that fits collectFlg.
        auto anim = popupPart(answerPop.get(), answerPop->collectFlg ? "clearMC/anim" : "missMC/anim");
        button = popupPart<rt::DisplayObject>(anim.get(), name);
    } else if (header) {
        button = header->toStageBack;
    }
    return DesktopKeys::pressable(button.get()) ? button : nullptr;
}

