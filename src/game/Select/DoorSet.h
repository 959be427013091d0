#pragma once

#include <array>
#include <memory>

#include "runtime/MovieClip.h"

class Door;

// One floor of the building: three room doors (frame 1) or the wide door of the top floor
// (frame 2), two lamps and a speech bubble. Rooms are numbered 1 to 3 on the floor; any other
// number addresses room 1.
class DoorSet : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "DoorSet";
    static constexpr int DOOR_LENGTH = 3;
    static constexpr int TOP_FLOOR = 6;
    static constexpr int BUBBLE_FLOOR = 2;

    explicit DoorSet(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);

    // Shows the floor's artwork and every door's state from the save data.
    void roomSet(int floor);
    bool roomOpenFlgCheck(int room) const;
    void openDoor(int room);
    void openOKDoor(int room);
    void closeDoor(int room);
    void closeAndClearAnimeDoor(int room);
    void closeedDoor(int room);
    void closeToOpenDoor(int room);
    void DeleteDoor(int room);
    // The speech bubble of floor 2's locked middle room.
    void fukidashiAnimationStart(int room);

    // nullptr for a missing door.
    Door* door(int room) const { return doors_[index(room)].get(); }
    const std::shared_ptr<rt::MovieClip>& fukidashi() const { return fukidashi_; }
    bool fukidashiAnimFlg() const { return fukidashiAnimFlg_; }

private:
    static int index(int room) { return room == 2 || room == 3 ? room - 1 : 0; }
    void bindDoors();
    void doorStates(int floor);

    std::array<std::shared_ptr<Door>, DOOR_LENGTH> doors_;
    std::array<bool, DOOR_LENGTH> openFlg_{};
    std::shared_ptr<rt::MovieClip> leftLight_, rightLight_, fukidashi_;
    bool fukidashiAnimFlg_ = false;
    bool topFloor_ = false;
};
