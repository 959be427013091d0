#pragma once

#include <memory>

#include "Popup/BasePopup.h"

// A popup whose timeline holds a parking frame, an opening segment up to the rest frame and a
// closing segment up to the end frame, under four labels in that order. The owner drives it
// with play_loop_flg; it hides and notifies the owner when the closing segment ends.
class TimelinePopup : public BasePopup {
public:
    explicit TimelinePopup(std::shared_ptr<const rt::TimelineDef> timeline);

    // One frame of the protocol; 0.
    virtual int play_loop_flg();

    int openFrame = 0;
    int stopFrame = 0;
    int closeFrame = 0;
    int endFrame = 0;
    int initializeFlg = 0;

protected:
    enum class Sound { None, Pi, Click };

    // The common opening: initialize, the label frames on the first opening, the opening sound,
    // the timeline played from the opening label.
    void openTimeline(CloseFunc getCloseFunc, Sound opening);
    // STAT_CLOSING and the closing segment played from its label, with the closing sound.
    void startClosing(Sound closing);
    // Whether the dimmer fades with the opening and closing segments.
    void setFadesDimmer(bool on) { fadesDimmer_ = on; }
    // The button whose record goes when the closing segment ends.
    void setCloseButton(std::shared_ptr<rt::DisplayObject> button) { closeButton_ = std::move(button); }
    const std::shared_ptr<rt::DisplayObject>& closeButton() const { return closeButton_; }
    // Called on the frame the opening segment reaches the rest frame.
    virtual void onRest() {}

private:
    void readLabelFrames();
    void fadeDimmer(double fraction);

    bool fadesDimmer_ = false;
    std::shared_ptr<rt::DisplayObject> closeButton_;
};
