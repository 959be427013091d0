/*
 * Shows one floor and passes commands for a room on to its door. roomSet comes first: it picks the
 * artwork, gives each door its stage number and sets door states from the save data, recording in
 * openFlg_ which rooms can be entered. The later calls address a door by its room number and do
 * nothing if that door is missing. They change only the door's look, so openFlg_ keeps what the
 * save data said until DeleteDoor clears it.
 */
#include "Select/DoorSet.h"

#include "ConstTables/PlayStatus.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "Select/Door.h"
#include "Select/RoomThumbnail.h"
#include "common/ChildOrStandIn.h"
#include "runtime/Cast.h"

DoorSet::DoorSet(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    leftLight_ = childOrStandIn<rt::MovieClip>(*this, "leftLight");
    rightLight_ = childOrStandIn<rt::MovieClip>(*this, "rightLight");
    fukidashi_ = childOrStandIn<rt::MovieClip>(*this, "fukidashi");
    fukidashi_->gotoAndStop(1);
    fukidashi_->setVisible(false);
    fukidashi_->setMouseEnabled(false);
    setCacheAsBitmap(true);
    bindDoors();
}

void DoorSet::bindDoors() {
    if (topFloor_) {
        doors_[0] = rt::as<Door>(getChildByName("bigDoor"));
        return;
    }
    for (int k = 0; k < DOOR_LENGTH; ++k) doors_[k] = rt::as<Door>(getChildByName("door" + std::to_string(k + 1)));
}

void DoorSet::roomSet(int floor) {
    if (floor == TOP_FLOOR && !topFloor_) {
        topFloor_ = true;
        gotoAndStop(2);
        // Emptied first because bindDoors fills only slot 0 on the top floor; the other slots
        // would keep doors of the previous frame.
        doors_ = {};
        bindDoors();
    }
    if (floor == BUBBLE_FLOOR) fukidashiAnimFlg_ = true;
    bool even = floor % 2 == 0;
    leftLight_->gotoAndStop(even ? 2 : 1);
    rightLight_->gotoAndStop(even ? 1 : 2);
    for (int k = 0; k < DOOR_LENGTH; ++k) {
        // Stages run on from floor to floor: the middle door of floor 2 is (2 - 1) * 3 + 1 + 1 =
        // 5, and the single door of floor 6 is 16.
        if (doors_[k]) doors_[k]->roomFrameSet((floor - 1) * DOOR_LENGTH + k + 1);
    }
    doorStates(floor);
}

void DoorSet::doorStates(int floor) {
    SaveDataManager& save = *Main::getInstance()->saveData;
    for (int k = 0; k < DOOR_LENGTH; ++k) {
        // Cleared before the null check, so a missing door reads as not open.
        openFlg_[k] = false;
        Door* d = doors_[k].get();
        if (!d) continue;
        const int stage = (floor - 1) * DOOR_LENGTH + k + 1;
        int status = save.getStagesStatus(stage);
        // Must precede statusSetInOK, which uses the cleared flag to choose between the clear mark
        // and the tap mark.
        d->clearMarkSet(status == PlayStatus::CLEAR);
        if (status >= PlayStatus::YET_ENTER) {
            d->statusSetInOK();
            openFlg_[k] = true;
            // Its room's view is made now, behind the screen change, not on the frame it opens.
            RoomThumbnail::prepare(stage);
        } else {
            d->statusSetINNG();
        }
    }
}

bool DoorSet::roomOpenFlgCheck(int room) const { return openFlg_[index(room)]; }

void DoorSet::openDoor(int room) {
    if (Door* d = door(room)) d->statusSetOpen();
}

void DoorSet::openOKDoor(int room) {
    if (Door* d = door(room)) d->statusSetInOK();
}

void DoorSet::closeDoor(int room) { openOKDoor(room); }

void DoorSet::closeAndClearAnimeDoor(int room) {
    if (Door* d = door(room)) {
        // Returning to the enterable state makes the mark of a cleared room visible again, so its
        // animation can be seen.
        d->statusSetInOK();
        d->clearAnimation();
    }
}

void DoorSet::closeedDoor(int room) {
    if (Door* d = door(room)) d->statusSetINNG();
}

void DoorSet::closeToOpenDoor(int room) {
    if (Door* d = door(room)) d->closeToOpen();
}

void DoorSet::DeleteDoor(int room) {
    auto& slot = doors_[index(room)];
    if (!slot) return;
    if (slot->parent()) slot->parent()->removeChild(slot);
    // With the slot empty, door() gives nullptr and later commands for this room are skipped.
    slot.reset();
    openFlg_[index(room)] = false;
}

// The bubble is shown while it plays: nothing else would ever make it visible.
void DoorSet::fukidashiAnimationStart(int room) {
    if (room != 2 || !fukidashiAnimFlg_) return;
    fukidashi_->setVisible(true);
    fukidashi_->gotoAndPlay(2);
}
