#pragma once

#include <array>
#include <functional>
#include <memory>

#include "runtime/MovieClip.h"
#include "system/input/MyClick.h"

class Door;
class DoorSet;
class MyScroll;
class ViewScroll;

// The building on the select screen: six floors in a container that the player drags up and
// down or steps floor by floor with the page buttons, with a position meter. Floors are
// numbered 1 (bottom) to 6 (top); the floor in place survives in the catalogue's lastOpenPage.
class StageDoors : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "StageDoors";
    static constexpr int DOOR_SET_LENGTH = 6;
    static constexpr int MOVE_FLG_NONE = 0;
    static constexpr int MOVE_FLG_SET = 1;
    static constexpr int MOVE_FLG_START = 2;
    static constexpr int MOVE_MAX_CNT = 6;
    static constexpr double TOP_FLOOR_LIFT = 150;
    static constexpr double FILLER_ABOVE_TOP = 450;
    static constexpr double LINE_ABOVE_TOP = 300;
    static constexpr double KYOUSEI_RATE = 0.8;

    explicit StageDoors(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);
    ~StageDoors() override;

    void gamenSet();
    void gamenOut();
    void pageMoveSet();
    void _eventSet(MyClickHandler down, MyClickHandler up);
    void loopStart();
    void play_loop_flg();
    bool kyouseiDoorMove(int floor);
    void initScroll();
    // Makes the meter `taller`, raises its track by `baseRaise` and lowers its touch area by
    // `areaLower` (the fit to a tall display; the room left by a missing footer banner).
    void growMeter(double taller, double baseRaise, double areaLower);

    bool openCheck(int floor, int room) const;
    void fukidashiAnimationStart(int floor, int room);
    void openDoor(int room, int floor);
    void openOKDoor(int room, int floor);
    void closeDoor(int room, int floor);
    void closeDoorAndClearAnime(int room, int floor);
    void closedDoor(int room, int floor);
    void closeToOpenDoor(int room, int floor);
    void allRoomReset();

    DoorSet& doorSet(int floor) const { return *doorSets_[clampFloor(floor) - 1]; }
    Door* door(int floor, int room) const;
    double doorPosY(int floor) const { return doorPosY_[clampFloor(floor) - 1]; }
    int currentPage() const { return currentPage_; }
    bool isLoopFlg() const { return isLoopFlg_; }
    int moveFlg() const { return moveFlg_; }
    const std::shared_ptr<rt::MovieClip>& doorGroup() const { return doorGroup_; }
    const std::shared_ptr<rt::MovieClip>& upButton() const { return upButton_; }
    const std::shared_ptr<rt::MovieClip>& downButton() const { return downButton_; }
    const std::shared_ptr<rt::MovieClip>& toLineat() const { return toLineat_; }
    const std::shared_ptr<rt::MovieClip>& toEnding() const { return toEnding_; }
    MyScroll* scroller() const;

private:
    static int clampFloor(int floor) { return floor < 1 ? 1 : floor > DOOR_SET_LENGTH ? DOOR_SET_LENGTH : floor; }
    void buildFloors();
    void addScrollFiller();
    void layoutMeter();
    void pageUp();
    void pageDown();
    void pageButtonsRefresh();
    void trackFloorUnderDrag();
    void pageMoveStep();

    std::shared_ptr<rt::MovieClip> doorGroup_, stageChangeButton_, upButton_, downButton_;
    std::shared_ptr<rt::MovieClip> toLineat_, toEnding_;
    std::array<std::shared_ptr<DoorSet>, DOOR_SET_LENGTH> doorSets_;
    std::array<double, DOOR_SET_LENGTH> doorPosY_{};
    double groupStartY_ = 0;
    double doorKyoriHalf_ = 0;
    int currentPage_ = 1;
    bool isLoopFlg_ = true;
    int moveFlg_ = MOVE_FLG_NONE;
    int moveCnt_ = 0;
    double moveTargetY_ = 0;
    double moveDistance_ = 0;
    std::unique_ptr<ViewScroll> scroll_;
};
