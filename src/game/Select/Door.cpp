/*
 * Switches a room door between its three clip frames and keeps the clear mark, tap mark, room
 * plate and interior in line with the frame shown. The derived classes call bindParts first, since
 * the state methods use those parts without checking them. Each state method returns early if its
 * state is already current, then changes the frame and calls reSet to look up the interior again.
 * closeToOpen is a small state machine called once per frame.
 */
#include "Select/Door.h"

#include <algorithm>

#include "Main.h"
#include "Select/RoomThumbnail.h"
#include "common/ChildOrStandIn.h"
#include "common/MyUtil.h"
#include "runtime/Bitmap.h"

namespace {

// The room picture behind an open door is shown at this scale of the 640-point stage.
constexpr double kRoomPictureScale = 0.2;
constexpr const char* kRoomPictureName = "roomPicture";

}  // namespace

Door::Door(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) { stop(); }

void Door::bindParts() {
    clearMark_ = childOrStandIn<rt::MovieClip>(*this, "clearMark");
    roomPlate_ = childOrStandIn<rt::MovieClip>(*this, "roomPlate");
    tapMark_ = childOrStandIn<rt::MovieClip>(*this, "tapOKAnim");
    for (const auto& part : {clearMark_, roomPlate_, tapMark_}) part->setMouseEnabled(false);
    clearMark_->gotoAndStop(1);
    clearMark_->setVisible(false);
    setMouseChildren(false);
    // A door changes only with its state: the building glides over its kept picture.
    setCacheAsBitmap(true);
    reSet();
}

void Door::reSet() {
    interior_ = rt::as<rt::MovieClip>(getChildByName("openDoorTypes"));
}

void Door::tapMarkOff() {
    tapMark_->stop();
    tapMark_->setVisible(false);
}

void Door::tapMarkOn() {
    tapMark_->setVisible(true);
    tapMark_->play();
}

void Door::statusSetInOK() {
    if (currentStatus_ == DOOR_STATUS_IN_OK) return;
    currentStatus_ = DOOR_STATUS_IN_OK;
    // Opening the door hid the mark, so it is restored from the saved flag. A cleared room shows
    // the clear mark, an uncleared one the tap mark.
    clearMark_->setVisible(clearFlgSave_);
    if (clearFlgSave_)
        tapMarkOff();
    else
        tapMarkOn();
    MyUtil::meidoChange(*roomPlate_, 0);
    gotoAndStop(DOOR_STATUS_IN_OK);
    reSet();
}

void Door::statusSetOpen() {
    if (currentStatus_ == DOOR_STATUS_OPEN) return;
    currentStatus_ = DOOR_STATUS_OPEN;
    tapMarkOff();
    gotoAndStop(DOOR_STATUS_OPEN);
    clearMark_->setVisible(false);
    MyUtil::meidoChange(*roomPlate_, 0);
    reSet();
    if (interior_) {
        interior_->gotoAndStop(currentRoomNo_);
        showRoomPicture();
    }
}

// The room's own picture, small, when the library has it; the drawn interior stays behind it.
void Door::showRoomPicture() {
    // The named child marks an interior that already has its picture, so opening the door again
    // doesn't add another.
    if (interior_->getChildByName(kRoomPictureName)) return;
    auto view = RoomThumbnail::of(currentRoomNo_);
    if (!view) return;
    auto picture = std::make_shared<rt::Bitmap>(view, true);
    picture->setName(kRoomPictureName);
    // The whole picture fits the interior, centred.
    rt::Rectangle box = interior_->getBounds(interior_.get());
    // The smaller ratio lets the whole stage fit: an interior 160 wide on a stage 640 wide allows
    // 0.25, less if the height is tighter.
    double scale = box.isEmpty() ? kRoomPictureScale
                                 : std::min(box.width / Main::stageWidth, box.height / Main::stageHeight);
    // The thumbnail is already reduced by SCALE, so that factor is divided out; otherwise the
    // picture would be shrunk twice.
    picture->setScaleX(scale / RoomThumbnail::SCALE);
    picture->setScaleY(scale / RoomThumbnail::SCALE);
    picture->setX(box.x + (box.width - Main::stageWidth * scale) / 2);
    picture->setY(box.y + (box.height - Main::stageHeight * scale) / 2);
    interior_->addChild(picture);
}

void Door::statusSetINNG() {
    if (currentStatus_ == DOOR_STATUS_IN_NG) return;
    currentStatus_ = DOOR_STATUS_IN_NG;
    tapMarkOff();
    gotoAndStop(DOOR_STATUS_IN_NG);
    MyUtil::meidoChange(*roomPlate_, LOCKED_PLATE_MEIDO);
    reSet();
}

void Door::clearMarkSet(bool cleared) {
    // Remembered for statusSetInOK, which reads the flag only when the state changes, so set it
    // before that call.
    clearFlgSave_ = cleared;
    clearMark_->setVisible(cleared);
    if (cleared) tapMarkOff();
}

void Door::roomFrameSet(int stage) {
    currentRoomNo_ = stage;
    roomPlate_->gotoAndStop(stage);
}

// Frame 1 is where bindParts parks the mark, so the animation starts from 2.
void Door::clearAnimation() { clearMark_->gotoAndPlay(2); }

// The first call darkens the door to -0.7, the next 4 only count down, and the 14 after that add
// 0.05 each, reaching 0 on call 19. openStat_ is never reset, so a door does this once.
void Door::closeToOpen() {
    if (openStat_ == 0) {
        openStat_ = 1;
        statusSetInOK();
        waitCnt_ = OPENING_WAIT;
        setMeido_ = OPENING_START_MEIDO;
        // statusSetInOK may just have turned the tap mark on; it stays off until the door is fully
        // lit.
        tapMarkOff();
    } else if (waitCnt_ > 0) {
        --waitCnt_;
        return;
    } else if (setMeido_ < 0) {
        setMeido_ += OPENING_STEP;
        // The tolerance absorbs rounding in the repeated additions, which could otherwise cost an
        // extra frame.
        if (setMeido_ >= -1e-9) {
            setMeido_ = 0;
            tapMarkOn();
        }
    }
    MyUtil::meidoChange(*this, setMeido_);
}
