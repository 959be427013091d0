#pragma once

#include <array>
#include <functional>
#include <memory>

#include "runtime/Event.h"

namespace rt {
class DisplayObject;
class EventDispatcher;
}  // namespace rt

using MyClickHandler = std::function<void(rt::Event&)>;

// The press state, handlers and keys of one object registered with MyClickManager. It listens
// to the object's raw pointer events and turns them into press, click, drag-move, roll-out and
// roll-over, darkening the object while it is held.
class MyClick : public std::enable_shared_from_this<MyClick> {
public:
    // The raw reactions a record can listen with. Each is subscribed at most once, so no event
    // reaches the same reaction of one record twice. A release has two distinct reactions.
    enum class Reaction { Press, ReleaseClick, ReleasePlain, Move, RollOut, RollOver };

    // Create through std::make_shared: the listeners hold the record weakly.
    explicit MyClick(rt::DisplayObject* obj);
    ~MyClick();
    MyClick(const MyClick&) = delete;
    MyClick& operator=(const MyClick&) = delete;

    // The registered object, or nullptr once it is gone.
    rt::DisplayObject* object() const;
    bool isFor(const rt::DisplayObject* o) const;

    void listen(Reaction reaction);
    void unlistenAll();
    // Drops every handler and flag (the keys, the click flag and the brightness stay).
    void clearHandlersAndFlags();

    // Tints the object to lightness l unless it must never be tinted, is gone or has alpha 0.
    void meidoChange(double l);
    // The rest look: rest brightness, and frame 1 for a two-frame button.
    void showRest();
    // Sends a two-frame button to `frame` (1 at rest, 2 while held).
    void showButtonFrame(int frame);

    int down_flg = 0;
    double meido = 0;
    double defMeido = 0;
    bool clickFlg = true;
    int downEventFlg = 0;
    int downFrameNextFlg = 0;
    MyClickHandler func1;  // press
    bool func1Flg = false;
    MyClickHandler func2;  // click or plain release
    bool func2Flg = false;
    MyClickHandler func3;  // move while held
    bool func3Flg = false;
    MyClickHandler func4;  // pointer left while held
    bool func4Flg = false;
    MyClickHandler func5;  // pointer entered
    bool func5Flg = false;
    int key = 0;
    int key_sub = 0;
    // The application root and scenes are registered only to watch presses anywhere.
    bool meido_change_ng = false;

private:
    void react(Reaction reaction, rt::Event& e);
    void onPress(rt::Event& e);
    void onReleaseClick(rt::Event& e);
    void onReleasePlain(rt::Event& e);
    void onMove(rt::Event& e);
    void onRollOut(rt::Event& e);
    void onRollOver(rt::Event& e);
    // Handlers may re-register or unregister the object, so each call runs a copy.
    static void call(const MyClickHandler& handler, rt::Event& e);

    rt::DisplayObject* obj_;
    // Empty when the object was registered before a shared_ptr owned it (inside its own
    // constructor); such an object is taken to live as long as its record.
    std::weak_ptr<rt::EventDispatcher> alive_;
    bool tracked_;
    std::array<rt::ListenerId, 6> listeners_{};
};
