/*
 * Turns one display object's raw pointer events into press, click, held move, roll-out and
 * roll-over callbacks. A subscribed event enters through react, which passes it to the method for
 * its reaction; down_flg, set by a press and cleared by a release or roll-out, ties those methods
 * together. The object is not owned but watched through a weak pointer, and object() returns null
 * once it has gone.
 */
#include "system/input/MyClick.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"
#include "system/scene/IFScene.h"

namespace {

rt::EventType rawEventOf(MyClick::Reaction reaction) {
    switch (reaction) {
        case MyClick::Reaction::Press: return rt::EventType::Press;
        case MyClick::Reaction::ReleaseClick:
        case MyClick::Reaction::ReleasePlain: return rt::EventType::Release;
        case MyClick::Reaction::Move: return rt::EventType::Move;
        case MyClick::Reaction::RollOut: return rt::EventType::RollOut;
        case MyClick::Reaction::RollOver: return rt::EventType::RollOver;
    }
    return rt::EventType::Press;
}

// The application root (and the stage beneath it) and the scenes are registered only to watch
// presses anywhere; they are never tinted.
bool neverTinted(const rt::DisplayObject* obj) {
    const Main* main = Main::getInstance();
    if (main != nullptr && main->root().get() == obj) return true;
    return dynamic_cast<const rt::Stage*>(obj) != nullptr ||
           dynamic_cast<const IFScene*>(obj) != nullptr;
}

}  // namespace

// obj must not be null. An object not yet owned by a shared_ptr leaves alive_ empty, and tracked_
// being false tells that case apart from an object that has died.
MyClick::MyClick(rt::DisplayObject* obj)
    : meido_change_ng(neverTinted(obj)),
      obj_(obj),
      alive_(obj->weak_from_this()),
      tracked_(!alive_.expired()) {}

MyClick::~MyClick() { unlistenAll(); }

rt::DisplayObject* MyClick::object() const {
    if (tracked_ && alive_.expired()) return nullptr;
    return obj_;
}

bool MyClick::isFor(const rt::DisplayObject* o) const { return o != nullptr && object() == o; }

void MyClick::listen(Reaction reaction) {
    rt::ListenerId& id = listeners_[static_cast<size_t>(reaction)];
    rt::DisplayObject* obj = object();
    if (id != 0 || obj == nullptr) return;
    id = obj->addEventListener(rawEventOf(reaction),
                               [weak = weak_from_this(), reaction](rt::Event& e) {
                                   // Locking keeps the record alive through the callback, even if
                                   // a handler makes the manager drop it.
                                   if (auto self = weak.lock()) self->react(reaction, e);
                               });
}

void MyClick::unlistenAll() {
    rt::DisplayObject* obj = object();
    for (rt::ListenerId& id : listeners_) {
        if (id != 0 && obj != nullptr) obj->removeEventListener(id);
        // Zeroed even when the object has gone, so that a non-zero id still means a live
        // subscription to listen.
        id = 0;
    }
}

void MyClick::clearHandlersAndFlags() {
    func1 = func2 = func3 = func4 = func5 = nullptr;
    func1Flg = func2Flg = func3Flg = func4Flg = func5Flg = false;
    downEventFlg = 0;
    downFrameNextFlg = 0;
    down_flg = 0;
}

void MyClick::meidoChange(double l) {
    rt::DisplayObject* obj = object();
    if (meido_change_ng || obj == nullptr || obj->alpha() == 0) return;
    MyUtil::meidoChange(*obj, l);
}

void MyClick::showRest() {
    meidoChange(defMeido);
    showButtonFrame(1);
}

void MyClick::showButtonFrame(int frame) {
    if (downFrameNextFlg != 1) return;
    if (auto* clip = dynamic_cast<rt::MovieClip*>(object())) clip->gotoAndStop(frame);
}

void MyClick::react(Reaction reaction, rt::Event& e) {
    // The event names obj_ itself as its current target, so it exists and can be asked for its
    // owner.
    if (!tracked_ && e.currentTargetObject() == obj_) {
        // Registered inside its constructor; now that a shared_ptr owns it, watch its lifetime.
        alive_ = obj_->weak_from_this();
        tracked_ = !alive_.expired();
    }
    switch (reaction) {
        case Reaction::Press: onPress(e); break;
        case Reaction::ReleaseClick: onReleaseClick(e); break;
        case Reaction::ReleasePlain: onReleasePlain(e); break;
        case Reaction::Move: onMove(e); break;
        case Reaction::RollOut: onRollOut(e); break;
        case Reaction::RollOver: onRollOver(e); break;
    }
}

void MyClick::onPress(rt::Event& e) {
    // With the click flag off a press leaves down_flg at 0, so no click, held move or roll-out
    // follows from it.
    if (!clickFlg) return;
    down_flg = 1;
    meidoChange(meido);
    showButtonFrame(2);
    if (downEventFlg == 1) call(func1, e);
}

void MyClick::onReleaseClick(rt::Event& e) {
    if (down_flg == 0) return;
    // Cleared before the handler runs, so a handler that asks whether the object is held gets no.
    down_flg = 0;
    // The look is restored even if the click flag was switched off during the hold; only the
    // handler is skipped.
    showRest();
    if (func2Flg && clickFlg) call(func2, e);
}

// Does not look at down_flg. With both release reactions subscribed and func2Flg set, one release
// of a held object can run func2 twice.
void MyClick::onReleasePlain(rt::Event& e) {
    if (clickFlg) call(func2, e);
}

void MyClick::onMove(rt::Event& e) {
    if (down_flg == 1 && func3Flg) call(func3, e);
}

void MyClick::onRollOut(rt::Event& e) {
    if (down_flg == 0) return;
    down_flg = 0;
    // A record with neither a press nor a click flag ends its hold here, without the rest look or
    // func4.
    if (!func1Flg && !func2Flg) return;
    showRest();
    if (func4Flg) call(func4, e);
}

void MyClick::onRollOver(rt::Event& e) {
    if (func5Flg) call(func5, e);
}

void MyClick::call(const MyClickHandler& handler, rt::Event& e) {
    if (!handler) return;
    MyClickHandler copy = handler;
    copy(e);
}
