#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "runtime/MovieClip.h"
#include "system/input/MyClick.h"

class DummySprite;
class Main;
class MyClickManager;

// The base of every modal window: a drawn clip with a full-screen dimmer beneath its content
// that takes every press, opened by its owner with the owner's close function and driven by the
// owner once per frame. Between openings it is parked off-screen and takes no presses.
class BasePopup : public rt::MovieClip {
public:
    using CloseFunc = std::function<void()>;

    static constexpr int STAT_NO_OPEN = 0;
    static constexpr int STAT_OPENING = 1;
    static constexpr int STAT_IDLE = 2;
    static constexpr int STAT_CLOSING = 3;

    static constexpr int DUMMY_FLG_NONE = 0;
    static constexpr int DUMMY_FLG_SENYOU_PIC = 1;  // the popup draws its own backdrop
    static constexpr int DUMMY_FLG_NORMAL = 2;      // black, light
    static constexpr int DUMMY_FLG_DARK = 3;        // black, dark

    static constexpr int CLOSE_FUNC_START = 1;  // hide and notify
    static constexpr int CLOSE_FUNC_STOP = 2;   // hide without notifying
    static constexpr int CLOSE_FUNC_ONLY = 3;   // notify without hiding

    static constexpr double PARK_X = -3000;

    explicit BasePopup(std::shared_ptr<const rt::TimelineDef> timeline);
    ~BasePopup() override;

    // Makes the dimmer; called once, by the concrete popup's constructor.
    void dummySpriteOn(int usugurai_flg = DUMMY_FLG_NORMAL);
    // Keeps the close function and shows the popup, taking presses, in STAT_OPENING.
    void initialize(CloseFunc getCloseFunc, bool senyouSoundFlg = false);
    // CLOSE_FUNC_ONLY calls the close function and keeps it; the other modes park the popup and
    // forget the function, calling it first with CLOSE_FUNC_START.
    void closeSet(int close_flg = CLOSE_FUNC_START);
    // Takes the dimmer away and lets go of the root; the owner then takes the popup off.
    virtual void _remove();

    // Stops or restores presses on the whole popup, dimmer included.
    void setTakesPresses(bool on);
    bool hasCloseFunc() const { return static_cast<bool>(closeFunc_); }

    int popStat = STAT_NO_OPEN;
    Main* main = nullptr;
    std::shared_ptr<DummySprite> dummySprite;

protected:
    virtual void _toClose(rt::Event&) {}
    virtual void _toOk(rt::Event&) {}

    MyClickManager& clicks() const;
    // Drops the button's press record and registers it afresh, so a reused popup never keeps
    // the handlers of an earlier opening. The button takes presses as a whole.
    void registerButton(rt::DisplayObject* button, MyClickHandler handler);
    void unregisterButton(rt::DisplayObject* button) const;
    // A handler that calls `method` on this popup for as long as it lives.
    template <class P>
    MyClickHandler handler(void (P::*method)(rt::Event&)) {
        return [weak = weak_from_this(), method](rt::Event& e) {
            if (auto self = std::dynamic_pointer_cast<P>(weak.lock())) (self.get()->*method)(e);
        };
    }
    void playPi() const;
    void playClick() const;

private:
    void park();

    CloseFunc closeFunc_;
    int dummyFlg_ = DUMMY_FLG_NONE;
};
