#pragma once

#include <memory>

#include "runtime/MovieClip.h"

// One room door of the building. Its clip frame is the state it shows: enterable, open (with
// the room's interior behind it) or locked. A call for the state already shown does nothing.
// DoorNormal and Door601 bind the parts of their own artwork.
class Door : public rt::MovieClip {
public:
    static constexpr int DOOR_STATUS_IN_OK = 1;
    static constexpr int DOOR_STATUS_OPEN = 2;
    static constexpr int DOOR_STATUS_IN_NG = 3;
    static constexpr double LOCKED_PLATE_MEIDO = -0.3;
    static constexpr double OPENING_START_MEIDO = -0.7;
    static constexpr double OPENING_STEP = 0.05;
    static constexpr int OPENING_WAIT = 4;

    explicit Door(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);

    void statusSetInOK();
    void statusSetOpen();
    void statusSetINNG();
    void clearMarkSet(bool cleared);
    void roomFrameSet(int stage);
    void clearAnimation();
    // One frame of the dark-to-light opening of a newly opened room.
    void closeToOpen();

    int currentStatus() const { return currentStatus_; }
    int currentRoomNo() const { return currentRoomNo_; }
    bool clearFlgSave() const { return clearFlgSave_; }
    double setMeido() const { return setMeido_; }
    const std::shared_ptr<rt::MovieClip>& clearMark() const { return clearMark_; }
    const std::shared_ptr<rt::MovieClip>& roomPlate() const { return roomPlate_; }
    const std::shared_ptr<rt::MovieClip>& tapMark() const { return tapMark_; }
    const std::shared_ptr<rt::MovieClip>& interior() const { return interior_; }

protected:
    // Binds the four parts from the artwork's children.
    void bindParts();
    // The interior exists on the open frame only.
    void reSet();

private:
    void tapMarkOff();
    void tapMarkOn();
    void showRoomPicture();

    std::shared_ptr<rt::MovieClip> clearMark_, roomPlate_, tapMark_, interior_;
    int currentStatus_ = 0;
    int currentRoomNo_ = 0;
    bool clearFlgSave_ = false;
    int openStat_ = 0;
    double setMeido_ = 0;
    int waitCnt_ = 0;
};
