#pragma once

#include <memory>

#include "runtime/MovieClip.h"
#include "system/scene/IFScene.h"

class BasePopup;

// The common base of the game's screens. Press handlers never act at once: they store a
// request code in the click flag or reserve a popup number, and the scene's loop acts on it in
// its next pass (loopEndSteps). At most one popup is open at a time.
class BaseScene : public rt::MovieClip, public IFScene {
public:
    // A scene drawn in the layout editor builds its symbol's timeline into itself.
    explicit BaseScene(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);
    ~BaseScene() override;

    // Subscribes play_loop to every frame (once, however often it is called).
    void _start() override;
    void play_loop() override {}
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override {}
    void _active() override {}

    static constexpr int POP_NO_NONE = 0;

    // The popup open now, for those who watch the game (the driver); scenes with popups say.
    virtual BasePopup* openPopup() const { return nullptr; }

protected:
    // The request code the base checker clears by itself.
    static constexpr int CLICK_FLG_CLEAR_ONLY = 99;

    int clickFlg() const { return _clickFlg; }
    // A code above 0 is a pending request; 0 or below clears it.
    void setClickFlg(int code) { _clickFlg = code > 0 ? code : 0; }
    bool checkClick() const { return _clickFlg > 0; }

    // The end of a scene's per-frame loop, after its own state work: the pending press request,
    // then the reserved popup, then the open popup's step.
    void loopEndSteps();
    // Scenes extend these three; the base parts keep the bookkeeping right.
    virtual void clickFlgChecker();
    virtual void popupOpenFunc();
    virtual void popupCloseFunc();
    virtual void _popup_loop() {}

    // Unsubscribes play_loop (scenes' _remove).
    void stopPlayLoop();

    int currentPopNo = POP_NO_NONE;
    int yoyakuPopNo = POP_NO_NONE;

private:
    int _clickFlg = 0;
    rt::ListenerId playLoopListener_ = 0;
};
