/*
 * Stacks the floors of doors in one container and moves that container to bring a floor into view.
 * Three things move it: the scroller under a drag, the six-frame page step behind the up and down
 * buttons, and kyouseiDoorMove, which a caller repeats until it returns true. currentPage_ follows
 * the first two and is set by the third, which also switches the normal loop off until loopStart.
 * initScroll has to run before there is a scroller, so uses of it check for null.
 */
#include "Select/StageDoors.h"

#include <cmath>

#include "Main.h"
#include "Select/Door.h"
#include "Select/DoorSet.h"
#include "Select/ViewPlace.h"
#include "Select/ViewScroll.h"
#include "common/ChildOrStandIn.h"
#include "lib/Pro.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"
#include "system/input/MyScroll.h"

namespace {

// Frames of the page buttons' clips.
constexpr int kButtonEnabled = 1;
constexpr int kButtonDisabled = 3;

}  // namespace

StageDoors::StageDoors(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    doorGroup_ = childOrStandIn<rt::MovieClip>(*this, "doorGroup");
    stageChangeButton_ = childOrStandIn<rt::MovieClip>(*this, "stageChangeButton");
    upButton_ = childOrStandIn<rt::MovieClip>(*stageChangeButton_, "upButton");
    downButton_ = childOrStandIn<rt::MovieClip>(*stageChangeButton_, "downButton");
    toLineat_ = childOrStandIn<rt::MovieClip>(*doorGroup_, "toLineat");
    toEnding_ = childOrStandIn<rt::MovieClip>(*doorGroup_, "toEnding");
    // Taken before anything moves the container; the floors' resting positions are counted from
    // here.
    groupStartY_ = doorGroup_->y();
    // Children outside the window are hidden, not faded.
    scroll_ = std::make_unique<ViewScroll>(*this, doorGroup_, ViewScroll::Style{});
    // The filler is measured from the finished floors, and both it and the meter need scroll_ to
    // exist.
    buildFloors();
    addScrollFiller();
    layoutMeter();
    currentPage_ = clampFloor(Main::getInstance()->pro->lastOpenPage);
    // Right from the first frame, also while a newly opened door keeps the buttons unregistered.
    pageButtonsRefresh();
}

StageDoors::~StageDoors() = default;

// Floors 1 and 2 come from the layout and set the spacing; the others are created above them at
// the same distance. The line and ending buttons are then moved above the new top floor, keeping
// their offset from one another.
void StageDoors::buildFloors() {
    doorSets_[0] = childOrStandIn<DoorSet>(*doorGroup_, "doorSet1");
    doorSets_[1] = childOrStandIn<DoorSet>(*doorGroup_, "doorSet2");
    double spacing = std::abs(doorSets_[1]->y() - doorSets_[0]->y());
    // Half a floor plus one, so that the ranges of neighbouring floors overlap slightly and a
    // position midway between them still belongs to one.
    doorKyoriHalf_ = spacing / 2 + 1;
    for (int i = 2; i < DOOR_SET_LENGTH; ++i) {
        auto floor = rt::Library::shared().createAs<DoorSet>(DoorSet::CLASS_NAME);
        if (!floor) floor = std::make_shared<DoorSet>();
        floor->setName("doorSet" + std::to_string(i + 1));
        floor->setX(doorSets_[1]->x());
        floor->setY(doorSets_[i - 1]->y() - spacing);
        doorGroup_->addChild(floor);
        doorSets_[i] = floor;
    }
    doorSets_[DOOR_SET_LENGTH - 1]->DeleteDoor(2);
    doorSets_[DOOR_SET_LENGTH - 1]->DeleteDoor(3);
    // The container moves down to show a higher floor, so these values grow while the floors' own
    // y shrinks. With a start of 100 and a spacing of 500, floor 2 rests at 600 and floor 6 at
    // 2600 - 150 = 2450.
    for (int i = 0; i < DOOR_SET_LENGTH; ++i) doorPosY_[i] = groupStartY_ + spacing * i;
    doorPosY_[DOOR_SET_LENGTH - 1] -= TOP_FLOOR_LIFT;
    for (int i = 0; i < DOOR_SET_LENGTH; ++i) doorSets_[i]->roomSet(i + 1);

    double lineOffsetX = toEnding_->x() - toLineat_->x();
    double lineOffsetY = toEnding_->y() - toLineat_->y();
    toLineat_->setY(doorSets_[DOOR_SET_LENGTH - 1]->y() - LINE_ABOVE_TOP);
    toEnding_->setX(toLineat_->x() + lineOffsetX);
    toEnding_->setY(toLineat_->y() + lineOffsetY);
}

// The filler fixes the scroll range: from above the top floor down to the bottom of floor 1.
void StageDoors::addScrollFiller() {
    const DoorSet& bottom = *doorSets_[0];
    const DoorSet& top = *doorSets_[DOOR_SET_LENGTH - 1];
    double height = (bottom.y() - top.y()) + TOP_FLOOR_LIFT + bottom.height();
    scroll_->addFiller(bottom.x(), top.y() - FILLER_ABOVE_TOP, bottom.width(), height);
}

void StageDoors::layoutMeter() {
    Main& root = *Main::getInstance();
    double d = root.displaynHeight - Main::stageHeight;
    double u = std::ceil(d / 2);
    // With d = 100, u is 50: a HEADER_HOSEI of 40 gives a growth of 90, one of 50 or more gives
    // the full 100. A display no taller than the stage leaves the meter alone.
    double grow = u > root.HEADER_HOSEI ? root.HEADER_HOSEI + u : d;
    if (grow > 0) growMeter(grow, grow / 2, 0);
}

void StageDoors::growMeter(double taller, double baseRaise, double areaLower) {
    scroll_->growMeter(taller, baseRaise, areaLower);
}

void StageDoors::initScroll() { scroll_->rebuild(); }

MyScroll* StageDoors::scroller() const { return scroll_->scroller(); }

void StageDoors::gamenSet() { ViewPlace::gamenSet(*this); }

void StageDoors::gamenOut() { ViewPlace::gamenOut(*this); }

void StageDoors::pageMoveSet() {
    // Floor 1 is where the container starts, so it needs no move.
    if (currentPage_ != 1) doorGroup_->setY(doorPosY(currentPage_));
}

void StageDoors::_eventSet(MyClickHandler down, MyClickHandler up) {
    Main& root = *Main::getInstance();
    if (MyScroll* scroll = scroller(); scroll && root.pro->backSceneNo == root.pro->sceneNoEnd)
        doorGroup_->setY(scroll->MAX_Y);
    else
        pageMoveSet();
    MyClickManager& clicks = *root.myClickManager;
    for (int f = 1; f <= DOOR_SET_LENGTH; ++f) {
        for (int r = 1; r <= DoorSet::DOOR_LENGTH; ++r) {
            Door* d = doorSets_[f - 1]->door(r);
            // The top floor has had doors removed, so a slot can be empty.
            if (!d) continue;
            clicks.addEventListenerDownUp(d, down, up);
            // Key is the room and sub key the floor; the release handler reads both back to
            // identify the door.
            clicks.setKey(d, r);
            clicks.setKeySUB(d, f);
            clicks.setDownMeido(d, 0);
        }
    }
    clicks.addEventListener2(upButton_.get(), [this](rt::Event&) { pageUp(); });
    clicks.addEventListener2(downButton_.get(), [this](rt::Event&) { pageDown(); });
    clicks.setDownMeido(upButton_.get(), 0);
    clicks.setDownMeido(downButton_.get(), 0);
    pageButtonsRefresh();
}

void StageDoors::loopStart() {
    isLoopFlg_ = true;
    if (MyScroll* scroll = scroller()) scroll->_start();
}

// Changes the page number and leaves the movement to pageMoveStep. A press during a running step
// restarts it from the current position towards the new floor. Ignored at the top floor and while
// the loop is off.
void StageDoors::pageUp() {
    if (!isLoopFlg_ || currentPage_ >= DOOR_SET_LENGTH) return;
    ++currentPage_;
    moveFlg_ = MOVE_FLG_SET;
}

void StageDoors::pageDown() {
    if (!isLoopFlg_ || currentPage_ <= 1) return;
    --currentPage_;
    moveFlg_ = MOVE_FLG_SET;
}

void StageDoors::pageButtonsRefresh() {
    downButton_->gotoAndStop(currentPage_ == 1 ? kButtonDisabled : kButtonEnabled);
    upButton_->gotoAndStop(currentPage_ == DOOR_SET_LENGTH ? kButtonDisabled : kButtonEnabled);
}

void StageDoors::play_loop_flg() {
    if (!isLoopFlg_) return;
    if (MyScroll* scroll = scroller()) {
        scroll->play_loop();
        // The page follows the container only while the scroller itself is moving it; a button
        // step has already set its page.
        if (scroll->isLoopMoving()) trackFloorUnderDrag();
    }
    pageMoveStep();
}

void StageDoors::trackFloorUnderDrag() {
    double y = doorGroup_->y();
    // Takes the first floor whose resting position is within reach, so the lower one wins where
    // two ranges overlap. If none is in reach, the page stays as it was.
    for (int f = 1; f <= DOOR_SET_LENGTH; ++f) {
        if (std::abs(doorPosY(f) - y) > doorKyoriHalf_) continue;
        if (f != currentPage_) {
            currentPage_ = f;
            pageButtonsRefresh();
        }
        return;
    }
}

void StageDoors::pageMoveStep() {
    if (moveFlg_ == MOVE_FLG_SET) {
        // The scroller is halted for the length of the step so that the two do not both move the
        // container; it starts again after the last frame.
        if (MyScroll* scroll = scroller()) scroll->_stop();
        pageButtonsRefresh();
        moveTargetY_ = doorPosY(currentPage_);
        moveDistance_ = doorGroup_->y() - moveTargetY_;
        moveCnt_ = 0;
        moveFlg_ = MOVE_FLG_START;
    } else if (moveFlg_ == MOVE_FLG_START) {
        ++moveCnt_;
        // Linear: from y 700 to a target of 100 the distance is 600, and the six frames give 600,
        // 500, 400, 300, 200 and 100.
        doorGroup_->setY(moveTargetY_ + moveDistance_ * (1 - double(moveCnt_) / MOVE_MAX_CNT));
        if (moveCnt_ >= MOVE_MAX_CNT) {
            moveFlg_ = MOVE_FLG_NONE;
            if (MyScroll* scroll = scroller()) scroll->_start();
        }
    }
}

// One frame of a forced glide; call it again until it returns true. The first call takes control
// from the scroller and any page step and records the floor in lastOpenPage. The loop stays off
// afterwards, so loopStart must follow before the player can drag or page again.
bool StageDoors::kyouseiDoorMove(int floor) {
    floor = clampFloor(floor);
    if (isLoopFlg_) {
        if (MyScroll* scroll = scroller()) scroll->_stop();
        isLoopFlg_ = false;
        moveFlg_ = MOVE_FLG_NONE;
        currentPage_ = floor;
        Main::getInstance()->pro->lastOpenPage = floor;
        pageButtonsRefresh();
    }
    double target = doorPosY(floor);
    // Each call leaves 0.8 of the remaining distance: 100 away becomes 80, then 64, and falls to 1
    // or less on the 21st call, which snaps to the target.
    double distance = (doorGroup_->y() - target) * KYOUSEI_RATE;
    doorGroup_->setY(target + distance);
    // play_loop_flg does nothing while the loop is off, so the scroller's own loop is run from
    // here.
    if (MyScroll* scroll = scroller()) scroll->play_loop();
    if (std::abs(distance) > 1) return false;
    doorGroup_->setY(target);
    if (MyScroll* scroll = scroller()) scroll->play_loop();
    return true;
}

bool StageDoors::openCheck(int floor, int room) const { return doorSet(floor).roomOpenFlgCheck(room); }

void StageDoors::fukidashiAnimationStart(int floor, int room) { doorSet(floor).fukidashiAnimationStart(room); }

Door* StageDoors::door(int floor, int room) const { return doorSet(floor).door(room); }

// These take the room first and the floor second, the reverse of openCheck and door; both are
// ints, so a swap would compile.
void StageDoors::openDoor(int room, int floor) { doorSet(floor).openDoor(room); }
void StageDoors::openOKDoor(int room, int floor) { doorSet(floor).openOKDoor(room); }
void StageDoors::closeDoor(int room, int floor) { doorSet(floor).closeDoor(room); }
void StageDoors::closeDoorAndClearAnime(int room, int floor) { doorSet(floor).closeAndClearAnimeDoor(room); }
void StageDoors::closedDoor(int room, int floor) { doorSet(floor).closeedDoor(room); }
void StageDoors::closeToOpenDoor(int room, int floor) { doorSet(floor).closeToOpenDoor(room); }

void StageDoors::allRoomReset() {
    for (int i = 0; i < DOOR_SET_LENGTH; ++i) doorSets_[i]->roomSet(i + 1);
}
