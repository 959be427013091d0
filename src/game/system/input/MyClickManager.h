#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "system/input/MyClick.h"

namespace rt {
class DisplayObject;
}

// Makes display objects touchable: one MyClick record per registered object, in order of first
// registration. A click is a press and a release on the same object without leaving it while
// its click flag is on; held objects darken to the down brightness. Registering several kinds
// on one object accumulates on its one record. Objects are matched by identity; a null object
// is ignored everywhere.
class MyClickManager {
public:
    explicit MyClickManager(double commonDownMeido = 0);
    ~MyClickManager();
    MyClickManager(const MyClickManager&) = delete;
    MyClickManager& operator=(const MyClickManager&) = delete;

    // Click on a press followed by a release on the object.
    void addEventListener(rt::DisplayObject* obj, MyClickHandler f);
    // The same for a two-frame button: frame 2 while held, frame 1 otherwise.
    void addEventListener2(rt::DisplayObject* obj, MyClickHandler f);
    // The handler runs on the press; a release after it is no click.
    void addEventListenerDown(rt::DisplayObject* obj, MyClickHandler f);
    // The handler runs on every release on the object, pressed before or not.
    void addEventListenerUP(rt::DisplayObject* obj, MyClickHandler f);
    void addEventListenerDownUp(rt::DisplayObject* obj, MyClickHandler func1, MyClickHandler func2);
    // The handler runs on moves while the object is held.
    void addEventListenerMove(rt::DisplayObject* obj, MyClickHandler f);
    // The handler runs when the pointer leaves the object while it is held.
    void addEventListenerOut(rt::DisplayObject* obj, MyClickHandler f);
    void addEventListenerOver(rt::DisplayObject* obj, MyClickHandler f);

    // Forgets the object's record altogether; its current tint stays.
    void removeEventListener(rt::DisplayObject* obj);
    // Clears the target's own record (keeping its keys and click flag) and forgets the records
    // of everything inside it, as the display tree stands now.
    void removeEventListenerAll(rt::DisplayObject* target);

    void setKey(rt::DisplayObject* obj, int key);
    void setKeySUB(rt::DisplayObject* obj, int key);
    // Keys of the object the pointer event landed on; 0 when it has no record.
    int getKey(const rt::Event& e) const;
    int getKeySUB(const rt::Event& e) const;

    // Must follow the registration: press and click registrations reset it to the common value.
    void setDownMeido(rt::DisplayObject* obj, double m);
    // Sets the rest brightness and shows it at once.
    void setDefaultMeido(rt::DisplayObject* obj, double m);
    void setClickFlg(rt::DisplayObject* obj, bool on);
    // No value for an object without a record.
    std::optional<bool> getClickFlg(const rt::DisplayObject* obj) const;
    bool hitCheck(const rt::DisplayObject* obj) const;
    // Ends a press without a click; true when the object was held.
    bool downCancel(rt::DisplayObject* obj);
    // Held, and the pointer is on the object's drawn shape now.
    bool is_down(const rt::DisplayObject* obj) const;
    // The first held object that the pointer is no longer on, or nullptr.
    rt::DisplayObject* searchUpErrorMC() const;
    // Suspend hook; presses need no work there.
    void moveTimerStopAll() {}

    const double commonDownMeido;

private:
    std::shared_ptr<MyClick> find(const rt::DisplayObject* obj) const;
    // nullptr only for a null object.
    std::shared_ptr<MyClick> findOrCreate(rt::DisplayObject* obj);
    // What the press and click registrations share: their raw events, flags and down brightness.
    std::shared_ptr<MyClick> registerPressAndClick(rt::DisplayObject* obj, bool func1Flg, bool func2Flg,
                                                   int downEventFlg);
    void dropGoneRecords();

    std::vector<std::shared_ptr<MyClick>> myClickArr;
};
