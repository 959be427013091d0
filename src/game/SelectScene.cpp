/*
 * Runs the select screen: the building, a room's question plates, the keyword list and the
 * commentary, one of them in view at a time. Input handlers mostly record a request as a click
 * flag, which clickFlgChecker later turns into a scene change, a view change or a reserved popup.
 * View changes go through antenSet and fadeStep, which swap the views behind a fade. selectStat_
 * tells play_loop whether to play the automatic opening of the next room or the normal steps. The
 * constructor prepares the state; _start builds the scrollers and registers the controls.
 */
#include "SelectScene.h"

#include <cmath>

#include "ConstTables/PlayStatus.h"
#include "Main.h"
#include "Popup/EndPop.h"
#include "Popup/KeyWordComment.h"
#include "Popup/LineAtPop.h"
#include "Popup/PopupParts.h"
#include "Popup/ReviewPop.h"
#include "SaveDataManager.h"
#include "Select/Commentary.h"
#include "Select/Door601.h"
#include "Select/DoorNormal.h"
#include "Select/DoorSet.h"
#include "Select/EriaItem.h"
#include "Select/EriaScroll.h"
#include "Select/Header.h"
#include "Select/KeyWordList.h"
#include "Select/StageDoors.h"
#include "Select/WordItem.h"
#include "common/ChildOrStandIn.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "platform/Services.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"
#include "system/ads/Ad.h"
#include "system/scene/AntenSprite.h"
#include "system/scene/SceneAds.h"
#include "system/scene/SceneController.h"
#include "system/store/MySqlLite.h"

namespace {

constexpr const char* kBlack = "000000";
// Progress of the keyword explanation: 0 before an unread keyword was first seen, 1 once the
// explanation is due, 2 after it was closed.
constexpr const char* kBegginWord = "begginWord";

// The select screen's drawn parts are built as their classes wherever the layout places them.
std::shared_ptr<const rt::TimelineDef> selectTimeline() {
    // The links come before the timeline is fetched and handed to BaseScene, so that the
    // constructor finds the placed parts under these classes.
    rt::Library& library = rt::Library::shared();
    library.link<Select::Header>(Select::Header::CLASS_NAME);
    library.link<StageDoors>(StageDoors::CLASS_NAME);
    library.link<DoorSet>(DoorSet::CLASS_NAME);
    library.link<DoorNormal>(DoorNormal::CLASS_NAME);
    library.link<Door601>(Door601::CLASS_NAME);
    library.link<EriaScroll>(EriaScroll::CLASS_NAME);
    library.link<EriaItem>(EriaItem::CLASS_NAME);
    library.link<KeyWordList>(KeyWordList::CLASS_NAME);
    library.link<WordItem>(WordItem::CLASS_NAME);
    library.link<Commentary>(Commentary::CLASS_NAME);
    return library.timeline(SelectScene::CLASS_NAME);
}

// Stages count from 1, floor by floor. With three rooms to a floor, stage 5 is floor 2, room 2,
// and stage 16 is floor 6, room 1. enterRoomWhenInPlace does the reverse.
int floorOf(int stage) { return (stage - 1) / DoorSet::DOOR_LENGTH + 1; }
int roomOf(int stage) { return (stage - 1) % DoorSet::DOOR_LENGTH + 1; }

}  // namespace

SelectScene::SelectScene()
    : BaseScene(selectTimeline()), root_(*Main::getInstance()), fade_(std::make_unique<AntenSprite>(root_)) {
    Pro& pro = *root_.pro;
    SaveDataManager& save = *root_.saveData;
    header_ = childOrStandIn<Select::Header>(*this, "header");
    stageDoors_ = childOrStandIn<StageDoors>(*this, "stageDoors");
    eriaScroll_ = childOrStandIn<EriaScroll>(*this, "eriaScroll");
    keyWordList_ = childOrStandIn<KeyWordList>(*this, "keyWordlScroll");
    commentary_ = childOrStandIn<Commentary>(*this, "commentary");
    changeBGM_ = childOrStandIn<rt::MovieClip>(*this, "changeBGM");
    bgmNo_ = childOrStandIn<rt::TextField>(*changeBGM_, "bgm_no");
    changeBGM_->setMouseChildren(false);
    if (auto boya = rt::as<rt::MovieClip>(getChildByName("boyaanime"))) boya->setMouseEnabled(false);

    pro.sceneNoUpdate(pro.sceneNoSelecte);
    fitToDisplay();

    pro.IDReset();
    // Set directly, without a fade. The scrollers do not exist yet, so the loopStart inside it
    // just sets the building's flag.
    showView(SCROLL_STAGE_WAIT);
    header_->clearCntSet(save.getClearEriasCnt(), pro.questionLength);

    // Coming back from the game, the room just left is shown open and closes after a countdown in
    // play_loop or autoNextStep.
    if (pro.lastInStage > 0 && pro.backSceneNo == pro.sceneNoGame) {
        backInFloor_ = floorOf(pro.lastInStage);
        backInRoomNo_ = roomOf(pro.lastInStage);
        stageDoors_->openDoor(backInRoomNo_, backInFloor_);
        backInStageCloseCnt_ = DOOR_CLOSE_ACTION_WAIT;
    }
    selectStat_ = SELECT_STAT_NORMAL;
    if (pro.nextOpenFlg) {
        openClearToDoorNo_ = pro.nextStageNo;
        // The opening plays just once per room: the status is raised here, before the animation,
        // and a room already past YET_ENTER merely clears the flag.
        if (save.getStagesStatus(openClearToDoorNo_) <= PlayStatus::YET_ENTER) {
            selectStat_ = SELECT_STAT_AUTO_NEXT;
            nextStageCnt_ = DOOR_OPEN_ACTION_WAIT;
            newGoalFlg_ = true;
            stageDoors_->closeToOpenDoor(roomOf(openClearToDoorNo_), floorOf(openClearToDoorNo_));
            save.setStagesStatus(openClearToDoorNo_, PlayStatus::NOT_CLEAR);
        } else {
            pro.nextOpenFlg = false;
        }
    }
    keywordMarkSet();

    auto toEnding = stageDoors_->toEnding();
    if (save.getEndingData() <= 0) {
        // Everything is solved but the ending has not been recorded: the ending popup is reserved
        // and other requests are dropped. This overrides an automatic opening chosen above.
        if (save.clearCheck(pro.questionLength)) {
            selectStat_ = SELECT_STAT_IDLE;
            setClickFlg(0);
            yoyakuPopNo = CLICK_FLG_TO_ENDING;
        }
        toEnding->setVisible(false);
        toEnding->setMouseEnabled(false);
        toEnding->setAlpha(0);
    } else {
        toEnding->setVisible(true);
        toEnding->setMouseEnabled(true);
        toEnding->setAlpha(1);
    }
}

SelectScene::~SelectScene() = default;

void SelectScene::fitToDisplay() {
    double d = root_.displaynHeight - Main::stageHeight;
    // Half the extra height, capped by the header's allowance. A display no taller than the stage
    // changes nothing.
    double u = std::min<double>(std::ceil(d / 2), root_.HEADER_HOSEI);
    if (u <= 0) return;
    auto part = [this](const char* name) { return childOrStandIn<rt::DisplayObject>(*stageDoors_, name); };
    header_->setY(header_->y() - u);
    auto buttons = part("stageChangeButton");
    buttons->setY(buttons->y() - u);
    auto barTop = part("kakushiBarTop"), barBottom = part("kakushiBarBottom");
    barTop->setY(barTop->y() - u);
    barBottom->setY(barBottom->y() + u);
    auto mask = part("setMask");
    mask->setY(mask->y() - u);
    // The mask's top went up by u, so twice u moves its lower edge down by u: y 100 and height 800
    // with u = 40 become 60 and 880.
    mask->setHeight(mask->height() + 2 * u);
    for (const char* name : {"masksTop", "masksBottom"}) {
        auto m = part(name);
        // Clamped, as a cover shorter than u would otherwise get a negative height.
        m->setHeight(std::max(0.0, m->height() - u));
    }
}

void SelectScene::keywordMarkSet() {
    SaveDataManager& save = *root_.saveData;
    bool unread = false;
    // Stops at the first unread keyword; one is enough to show the mark.
    for (int k = 1; k <= Pro::STAGE_LENGTH && !unread; ++k) unread = save.getWordData(k) == PlayStatus::WORD_GOT;
    const auto& mark = header_->newMark();
    mark->setVisible(unread);
    if (unread) {
        mark->play();
        StoreData& data = root_.so->data;
        // Moves the explanation from 0 to 1 once; the later value 2 is left alone, so it does not
        // come due again.
        if (data.get(kBegginWord).toInt() == 0) data[kBegginWord] = 1;
    } else {
        mark->stop();
    }
}

void SelectScene::_start() {
    SoundMaster& sound = *root_.soundMaster;
    sound.playCurrentNoBGM();
    showBgmNo();
    if (root_.sinsaCheck()) {
        if (root_.ad_fotter) root_.ad_fotter->_start();
    } else {
        // Without the footer banner the meters take over its room. The touch area goes down by
        // half of the growth while the track keeps its y. This precedes initScroll, which attaches
        // the meters to the scrollers.
        stageDoors_->growMeter(METER_GROW_WITHOUT_BANNER, 0, METER_GROW_WITHOUT_BANNER / 2);
        keyWordList_->growMeter(METER_GROW_WITHOUT_BANNER, 0, METER_GROW_WITHOUT_BANNER / 2);
    }
    // The scrollers hold on to the scene above their containers: they are built once the
    // controller owns it.
    stageDoors_->initScroll();
    keyWordList_->initScroll();
    BaseScene::_start();
    registerControls();
    keys_.listen(root_.services().stage, [this](std::string_view key) { onKey(key); });

    StoreData& data = root_.so->data;
    int request = 0;
    // The keyword explanation goes before the review request, so at most one popup is asked for
    // per visit.
    if (data.get(kBegginWord).toInt() == 1)
        request = CLICK_FLG_TO_KEYWORD_COMMENT;
    else if (data.get(ReviewPop::REVIEW_KEY).toInt() == 0 && root_.sinsaCheck() && root_.clearCntCheck())
        request = CLICK_FLG_TO_REVIEW_POP;
    if (request != 0) {
        setClickFlg(request);
        // The state is parked while the popup is up, which also holds back an automatic opening;
        // restoreSelectStat brings it back when the popup closes.
        specialPopTmpStat_ = selectStat_;
        selectStat_ = SELECT_STAT_IDLE;
    }
}

void SelectScene::stopBanners() const {
    if (root_.adManager) root_.adManager->_adStopAll();
}

void SelectScene::registerControls() {
    MyClickManager& clicks = *root_.myClickManager;
    for (int k = 1; k <= EriaScroll::ERIA_LENGTH; ++k) {
        EriaItem* plate = eriaScroll_->selectErias(k).get();
        // The plate number is captured by value, since the handler runs long after the loop has
        // ended.
        clicks.addEventListener(plate, [this, k](rt::Event&) {
            if (checkClick()) return;
            selectPlate_ = k;
            // Cancels a pending door closing, so the countdown does not fire after a question was
            // chosen.
            backInStageCloseCnt_ = 0;
            setClickFlg(CLICK_FLG_TO_START);
        });
        clicks.setKey(plate, k);
    }
    clicks.addEventListener(changeBGM_.get(), [this](rt::Event&) {
        root_.soundMaster->soundChange();
        showBgmNo();
    });
    auto press = [this](rt::Event& e) { pressAt(e); };
    // While a new room is about to open, the doors and page buttons stay unregistered and the
    // building is just put on its floor; autoNextStep registers them when it is done.
    if (!root_.pro->nextOpenFlg)
        stageDoors_->_eventSet(press, [this](rt::Event& e) { doorReleased(e); });
    else
        stageDoors_->pageMoveSet();
    clicks.addEventListener(header_->toStageBack().get(), [this](rt::Event&) { request(CLICK_FLG_TO_BACK); });
    clicks.addEventListener(header_->toKeyword().get(), [this](rt::Event&) { request(CLICK_FLG_TO_KEY_WORD_LIST); });
    keyWordList_->mouseEventSetAndInit(press, [this](rt::Event& e) { wordReleased(e); });
    clicks.addEventListener(stageDoors_->toLineat().get(), [this](rt::Event&) { request(CLICK_FLG_TO_LINE_AT); });
    clicks.addEventListener(stageDoors_->toEnding().get(), [this](rt::Event&) { toEndingDirect(); });
}

// Records one request; a press is dropped, sound included, when checkClick() reports true.
void SelectScene::request(int code, bool withSound) {
    if (checkClick()) return;
    setClickFlg(code);
    if (withSound) root_.soundMaster->playSEClick();
}

void SelectScene::showBgmNo() { bgmNo_->setText(std::to_string(root_.soundMaster->currentNo())); }

// Remembers where and when the press began, for isTap to compare at release. Doors and keyword
// rows share these fields.
void SelectScene::pressAt(const rt::Event& e) {
    pressY_ = e.stageY;
    pressMs_ = root_.services().clock.nowMs();
}

// A release counts as a tap when it comes within CANCEL_TIME and mouseMoveMax of vertical travel,
// both limits included. Otherwise a drag of the list or building would open whatever lay under the
// finger.
bool SelectScene::isTap(const rt::Event& e) const {
    return root_.services().clock.nowMs() - pressMs_ <= CANCEL_TIME && std::abs(e.stageY - pressY_) <= mouseMoveMax;
}

void SelectScene::doorReleased(rt::Event& e) {
    if (checkClick() || !isTap(e)) return;
    MyClickManager& clicks = *root_.myClickManager;
    int room = clicks.getKey(e), floor = clicks.getKeySUB(e);
    // A door that cannot be entered plays its fukidashi animation and leaves no request behind.
    if (!stageDoors_->openCheck(floor, room)) {
        stageDoors_->fukidashiAnimationStart(floor, room);
        return;
    }
    // Kept in fields because the glide to the door takes several frames, long after this event is
    // gone.
    doorRoom_ = room;
    doorFloor_ = floor;
    setClickFlg(CLICK_FLG_TO_ERIA_SELECT_GO);
}

void SelectScene::wordReleased(rt::Event& e) {
    if (checkClick() || !isTap(e)) return;
    int keyword = root_.myClickManager->getKey(e);
    // Unearned rows have their clicks switched off in the list as well.
    if (root_.saveData->getWordData(keyword) < PlayStatus::WORD_GOT) return;
    keyWordList_->openCommentarySet(keyword);
    commentary_->commentSet(keyword);
    // Comes after commentSet, so the header's mark reflects the save data as that call leaves it.
    keywordMarkSet();
    request(CLICK_FLG_TO_COMMENTARY_POP);
}

// Changes the scene at once instead of going through a click flag; directEndingFlg is set first so
// that it is in place when the scene changes.
void SelectScene::toEndingDirect() {
    if (checkClick()) return;
    root_.pro->directEndingFlg = true;
    changeTo(ENDING_SCENE, true);
}

// A change to a screen the controller does not know would stop the game at its swap.
void SelectScene::changeTo(const char* scene, bool interAd) {
    if (root_.sceneController->isRegistered(scene)) root_.sceneController->toScene(SceneKind::named(scene), interAd);
}

// The building moves first, then the current state's steps. During an automatic opening the view
// and loop end steps are skipped, while the fade still advances.
void SelectScene::play_loop() {
    stageDoors_->play_loop_flg();
    if (selectStat_ == SELECT_STAT_AUTO_NEXT) {
        autoNextStep();
        fadeStep();
        return;
    }
    // Counts in the normal state only, so the door stays open while a popup has parked the state.
    // The test for a positive count makes the closing fire once.
    if (selectStat_ == SELECT_STAT_NORMAL && backInStageCloseCnt_ > 0 && --backInStageCloseCnt_ == 0)
        stageDoors_->closeDoor(backInRoomNo_, backInFloor_);
    viewStep();
    fadeStep();
    loopEndSteps();
}

// One frame of the automatic opening, in order: the room just left closes, the building glides to
// the new room's floor, the door opens, and control returns to the player.
void SelectScene::autoNextStep() {
    if (backInStageCloseCnt_ > 0) {
        if (--backInStageCloseCnt_ == 0) {
            stageDoors_->closeDoorAndClearAnime(backInRoomNo_, backInFloor_);
            root_.soundMaster->playSECloseDoor();
        }
        return;
    }
    int floor = floorOf(openClearToDoorNo_), room = roomOf(openClearToDoorNo_);
    // The opening countdown does not start until the glide has arrived; after that this call
    // returns true on every frame.
    if (!stageDoors_->kyouseiDoorMove(floor)) return;
    --nextStageCnt_;
    // Repeated on each frame from the threshold down to zero.
    if (nextStageCnt_ <= DOOR_OPEN_ACTION_WAIT_OK_OPEN) stageDoors_->closeToOpenDoor(room, floor);
    if (nextStageCnt_ > 0) return;
    // The registration skipped in registerControls is made up here, and loopStart gives back the
    // loop that kyouseiDoorMove turned off.
    root_.pro->nextOpenFlg = false;
    stageDoors_->_eventSet([this](rt::Event& e) { pressAt(e); }, [this](rt::Event& e) { doorReleased(e); });
    stageDoors_->loopStart();
    selectStat_ = SELECT_STAT_IDLE;
}

void SelectScene::viewStep() {
    if (scrollStat_ == SCROLL_ERIA_WAIT)
        eriaScroll_->lightLoop();
    else if (scrollStat_ == SCROLL_KEYWORD_WAIT)
        keyWordList_->play_loop();
}

// Carries out the recorded request and clears it. Codes not listed go to the base class, whose
// handling of the flag is left untouched.
void SelectScene::clickFlgChecker() {
    switch (clickFlg()) {
        case CLICK_FLG_TO_BACK:
            // Back depends on the view: the building leaves for the title, the commentary returns
            // to the keyword list, and the other views return to the building.
            if (scrollStat_ == SCROLL_STAGE_WAIT) {
                changeTo(TITLE_SCENE, true);
            } else if (scrollStat_ == SCROLL_COMMENTARY) {
                antenSet(SCROLL_KEYWORD_WAIT, 0);
            } else {
                antenSet(SCROLL_STAGE_WAIT, 0);
                stageDoors_->allRoomReset();
            }
            break;
        case CLICK_FLG_TO_START:
            root_.soundMaster->playSEClick();
            // idToNextStageNo gives the room's first question and the plates count from 1: a first
            // question of 11 and plate 3 give 13.
            Pro::currentStageNo = root_.pro->idToNextStageNo(selectStageNo_) + selectPlate_ - 1;
            changeTo(GAME_SCENE, false);
            break;
        case CLICK_FLG_TO_ERIA_SELECT_GO:
            // Returning without clearing the flag keeps the request alive, so the glide goes on at
            // the next check.
            if (!enterRoomWhenInPlace()) return;
            break;
        case CLICK_FLG_TO_KEY_WORD_LIST:
            antenSet(SCROLL_KEYWORD_WAIT, 0);
            stageDoors_->allRoomReset();
            break;
        case CLICK_FLG_TO_COMMENTARY_POP:
            antenSet(SCROLL_COMMENTARY, 0);
            break;
        case CLICK_FLG_TO_REVIEW_POP:
        case CLICK_FLG_TO_LINE_AT:
        case CLICK_FLG_TO_KEYWORD_COMMENT:
            // Only reserves the popup; popupOpenFunc creates and raises it.
            yoyakuPopNo = clickFlg();
            break;
        default:
            BaseScene::clickFlgChecker();
            return;
    }
    setClickFlg(0);
}

// The request stays until the building has glided to the door's floor.
bool SelectScene::enterRoomWhenInPlace() {
    if (!stageDoors_->kyouseiDoorMove(doorFloor_)) return false;
    root_.soundMaster->playSEOpenDoor();
    // The fade waits for this many loops, so that the door can be seen opening. The plates are
    // filled below in the meantime, before their view appears.
    antenSet(SCROLL_ERIA_WAIT, DOOR_CLOSE_ACTION_WAIT);
    stageDoors_->openDoor(doorRoom_, doorFloor_);
    selectStageNo_ = (doorFloor_ - 1) * DoorSet::DOOR_LENGTH + doorRoom_;
    root_.pro->lastInStage = selectStageNo_;
    eriaScroll_->_set(selectStageNo_, root_.pro->idToNextStageNo(selectStageNo_));
    return true;
}

// Named after its class, so that the driver and the display tree can point at it.
template <class P>
void SelectScene::raise(const std::shared_ptr<P>& pop, int number, const char* name) {
    pop->setName(name);
    addChild(pop);
    // openPopup finds the popup by this number, for both its loop and the Escape key.
    currentPopNo = number;
}

void SelectScene::popupOpenFunc() {
    BaseScene::popupOpenFunc();
    int reserved = yoyakuPopNo;
    // Taken and cleared together, so a later opening does not raise the same popup again.
    yoyakuPopNo = POP_NO_NONE;
    switch (reserved) {
        case CLICK_FLG_TO_REVIEW_POP:
            // Created on first use and then kept, as are the ending and keyword popups; the
            // LineAtPop is made anew each time.
            if (!reviewPop_) reviewPop_ = std::make_shared<ReviewPop>();
            raise(reviewPop_, POP_TO_REVIEW, "ReviewPop");
            reviewPop_->_set([this] {
                restoreSelectStat();
                popupCloseFunc();
            });
            break;
        case CLICK_FLG_TO_LINE_AT:
            lineAtPop_ = std::make_shared<LineAtPop>();
            raise(lineAtPop_, POP_TO_LINEAT, "LineAtPop");
            // Its close button notifies at once: the popup goes there and then.
            lineAtPop_->_set([this] {
                // A repeated notification finds the pointer empty and skips the removal.
                if (lineAtPop_) {
                    lineAtPop_->_remove();
                    if (lineAtPop_->parent()) lineAtPop_->parent()->removeChild(lineAtPop_);
                    lineAtPop_.reset();
                }
                popupCloseFunc();
            });
            break;
        case CLICK_FLG_TO_ENDING:
            if (!endPop_) endPop_ = std::make_shared<EndPop>();
            raise(endPop_, POP_TO_ENDINGGO, "EndPop");
            endPop_->_set([this] { popupCloseFunc(); });
            break;
        case CLICK_FLG_TO_KEYWORD_COMMENT:
            if (!keyWordComment_) keyWordComment_ = std::make_shared<KeyWordComment>();
            raise(keyWordComment_, POP_TO_KEYWORD_COMMENT, "KeyWordComment");
            keyWordComment_->_set([this] {
                restoreSelectStat();
                // Recorded and flushed at closing, so an explanation that was never closed stays
                // due.
                root_.so->data[kBegginWord] = 2;
                root_.so->flush();
                popupCloseFunc();
            });
            break;
        default:
            break;
    }
}

void SelectScene::restoreSelectStat() { selectStat_ = specialPopTmpStat_; }

void SelectScene::_popup_loop() {
    // The pointer can be null even with a number set, because the LineAtPop is dropped before
    // popupCloseFunc runs.
    if (TimelinePopup* pop = openPopup()) pop->play_loop_flg();
}

TimelinePopup* SelectScene::openPopup() const {
    switch (currentPopNo) {
        case POP_TO_REVIEW:
            return reviewPop_.get();
        case POP_TO_LINEAT:
            return lineAtPop_.get();
        case POP_TO_ENDINGGO:
            return endPop_.get();
        case POP_TO_KEYWORD_COMMENT:
            return keyWordComment_.get();
        default:
            return nullptr;
    }
}

// ---- Keys: each does what the finger would on the same control ----

void SelectScene::onKey(std::string_view key) {
    // Stays null for other keys, and for Up and Down when a popup is open or the building is not
    // in view.
    std::shared_ptr<rt::DisplayObject> button;
    if (key == "Escape") {
        button = backButton();
    } else if ((key == "Up" || key == "Down") && currentPopNo == POP_NO_NONE && scrollStat_ == SCROLL_STAGE_WAIT) {
        button = key == "Up" ? stageDoors_->upButton() : stageDoors_->downButton();
    }
    if (DesktopKeys::pressable(button.get())) DesktopKeys::tapOn(*button);
}

// The open popup's way out (its close button, or on the review request's first two pages the
// button that ends the request), else the header's back button.
std::shared_ptr<rt::DisplayObject> SelectScene::backButton() const {
    TimelinePopup* pop = openPopup();
    if (!pop) return header_->toStageBack();
    // The first path that can be pressed wins.
    for (const char* path : {"animIn/toClose", "animIn/toEnd", "animIn/toEnd2"}) {
        auto button = popupPart<rt::DisplayObject>(pop, path);
        if (DesktopKeys::pressable(button.get())) return button;
    }
    // With a popup open but no way out available, Escape does nothing rather than reach the header
    // behind it.
    return nullptr;
}

// Arms a view change; a newer call replaces a pending one. View code 0 stands for nothing pending.
void SelectScene::antenSet(int view, int wait) {
    pendingView_ = view;
    fadeWait_ = wait;
    fadeRunning_ = false;
}

// The wait counts on this loop; the fade itself runs on its own frames.
void SelectScene::fadeStep() {
    if (pendingView_ == 0 || fadeRunning_) return;
    if (fadeWait_ > 0) {
        --fadeWait_;
        return;
    }
    // Stays set until the callback below, so the following loops do not start the same fade again.
    fadeRunning_ = true;
    fade_->interAntenLoop(kBlack, [this] {
        // The views are swapped between the two halves of the fade, out of the player's sight.
        showView(pendingView_);
        pendingView_ = 0;
        fadeRunning_ = false;
        fade_->interMeitenLoop();
    });
}

// Shows one view and parks those it can be reached from. The keyword button is visible with the
// building alone.
void SelectScene::showView(int view) {
    scrollStat_ = view;
    auto& keyButton = *header_->toKeyword();
    switch (view) {
        case SCROLL_ERIA_WAIT:
            stageDoors_->gamenOut();
            eriaScroll_->gamenSet();
            keyButton.setVisible(false);
            break;
        case SCROLL_KEYWORD_WAIT:
            stageDoors_->gamenOut();
            commentary_->gamenOut();
            keyWordList_->gamenSet();
            keyButton.setVisible(false);
            break;
        case SCROLL_COMMENTARY:
            keyWordList_->gamenOut();
            commentary_->gamenSet();
            keyButton.setVisible(false);
            break;
        default:
            stageDoors_->gamenSet();
            eriaScroll_->gamenOut();
            keyWordList_->gamenOut();
            commentary_->gamenOut();
            // Entering a room left the building's loop off, so it is turned on again here.
            stageDoors_->loopStart();
            keyButton.setVisible(true);
            break;
    }
}

// Ends what could still call into the scene: keys, banners, the loop and its click listeners.
void SelectScene::_remove() {
    keys_.stop();
    stopBanners();
    stopPlayLoop();
    root_.myClickManager->removeEventListenerAll(this);
}
