#pragma once

#include <memory>

#include "runtime/MovieClip.h"

// The room start animation, played once when the player enters a room: the room's card (its
// number and title from the catalogue), the lights flickering on, and the room revealed. The
// game screen steps it frame by frame; it never plays by itself.
class StartAnim : public rt::MovieClip {
public:
    static constexpr int TENTOU_FRAME1 = 78;
    static constexpr double POS_X = 320;
    static constexpr double POS_Y = 551;

    explicit StartAnim(std::shared_ptr<const rt::TimelineDef> timeline);

    // Every room layer to the current room's frame, the card's texts filled in, frame 1.
    void initialize();
    // One frame forward; true once the last frame is reached.
    bool _play_loop_flg();
    // The lower background's inner clip moves down by dy and grows by scale - 1.
    void sizeHosei(double dy, double scale);

    bool tentouSEFlg = false;

private:
    void fillCard(int stage);

    std::shared_ptr<rt::MovieClip> logo_;
    std::shared_ptr<rt::MovieClip> onBackground_;
    std::shared_ptr<rt::MovieClip> animIn_;
};
