/*
 * Keeps one record per touchable object and translates each kind of registration into the raw
 * reactions, handlers and flags that the record needs. Registrations go through findOrCreate and
 * add to the same record, while the brightness and click flag setters use find and do nothing for
 * an unregistered object. Events do not pass through here: the record reacts by itself, and this
 * class reads its down_flg to cancel or query a hold. Removal silences a record before dropping
 * it, since a running callback may still own it.
 */
#include "system/input/MyClickManager.h"

#include <algorithm>

#include "runtime/DisplayObject.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"

using Reaction = MyClick::Reaction;

namespace {

bool isInside(const rt::DisplayObject* obj, const rt::DisplayObject* ancestor) {
    // Starts at the parent, so an object is not inside itself; removeEventListenerAll relies on
    // this to keep the target's own record.
    for (const rt::DisplayObject* p = obj->parent(); p != nullptr; p = p->parent()) {
        if (p == ancestor) return true;
    }
    return false;
}

bool pointerOnShape(const rt::DisplayObject* obj) {
    const rt::Stage* stage = obj->stage();
    // An object off the stage counts as having no pointer on it, so searchUpErrorMC returns it if
    // it is still held.
    if (stage == nullptr) return false;
    rt::Point p = stage->pointerPosition();
    return obj->hitTestPoint(p.x, p.y, true);
}

}  // namespace

MyClickManager::MyClickManager(double commonDownMeido) : commonDownMeido(commonDownMeido) {}

MyClickManager::~MyClickManager() = default;

std::shared_ptr<MyClick> MyClickManager::find(const rt::DisplayObject* obj) const {
    if (obj == nullptr) return nullptr;
    for (const auto& rec : myClickArr) {
        if (rec->isFor(obj)) return rec;
    }
    return nullptr;
}

std::shared_ptr<MyClick> MyClickManager::findOrCreate(rt::DisplayObject* obj) {
    if (obj == nullptr) return nullptr;
    if (auto rec = find(obj)) return rec;
    // Done before each insertion, so records of destroyed objects do not pile up and no separate
    // clean-up call is needed.
    dropGoneRecords();
    auto rec = std::make_shared<MyClick>(obj);
    myClickArr.push_back(rec);
    return rec;
}

void MyClickManager::dropGoneRecords() {
    std::erase_if(myClickArr, [](const auto& rec) { return rec->object() == nullptr; });
}

// The flags are overwritten, the handlers of other kinds are not: a click registered after a press
// handler leaves func1 stored, but with downEventFlg 0 it is no longer called. The rest brightness
// and the click flag stay as they were.
std::shared_ptr<MyClick> MyClickManager::registerPressAndClick(rt::DisplayObject* obj, bool func1Flg,
                                                              bool func2Flg, int downEventFlg) {
    auto rec = findOrCreate(obj);
    if (!rec) return nullptr;
    rec->listen(Reaction::Press);
    rec->listen(Reaction::ReleaseClick);
    rec->listen(Reaction::RollOut);
    rec->func1Flg = func1Flg;
    rec->func2Flg = func2Flg;
    rec->downEventFlg = downEventFlg;
    rec->meido = commonDownMeido;
    return rec;
}

void MyClickManager::addEventListener(rt::DisplayObject* obj, MyClickHandler f) {
    if (auto rec = registerPressAndClick(obj, false, true, 0)) rec->func2 = std::move(f);
}

void MyClickManager::addEventListener2(rt::DisplayObject* obj, MyClickHandler f) {
    auto rec = registerPressAndClick(obj, false, true, 0);
    if (!rec) return;
    rec->func2 = std::move(f);
    // Must be set before showButtonFrame, which ignores records without it.
    rec->downFrameNextFlg = 1;
    rec->showButtonFrame(1);
}

void MyClickManager::addEventListenerDown(rt::DisplayObject* obj, MyClickHandler f) {
    if (auto rec = registerPressAndClick(obj, true, false, 1)) rec->func1 = std::move(f);
}

// Subscribes no press, which is why none is needed before the release. downEventFlg stays as it
// was, so a press handler already registered keeps running although func1Flg is cleared.
void MyClickManager::addEventListenerUP(rt::DisplayObject* obj, MyClickHandler f) {
    auto rec = findOrCreate(obj);
    if (!rec) return;
    rec->listen(Reaction::ReleasePlain);
    rec->listen(Reaction::RollOut);
    rec->func2 = std::move(f);
    rec->func1Flg = false;
    rec->func2Flg = true;
}

void MyClickManager::addEventListenerDownUp(rt::DisplayObject* obj, MyClickHandler func1,
                                            MyClickHandler func2) {
    auto rec = registerPressAndClick(obj, true, true, 1);
    if (!rec) return;
    rec->func1 = std::move(func1);
    rec->func2 = std::move(func2);
}

void MyClickManager::addEventListenerMove(rt::DisplayObject* obj, MyClickHandler f) {
    auto rec = findOrCreate(obj);
    if (!rec) return;
    rec->listen(Reaction::Move);
    // The press sets the hold that func3 depends on, and release and roll-out end it; without them
    // moves would never start or never stop counting.
    rec->listen(Reaction::Press);
    rec->listen(Reaction::ReleaseClick);
    rec->listen(Reaction::RollOut);
    rec->func3 = std::move(f);
    rec->func3Flg = true;
}

// func4 depends on another registration: onRollOut calls it only if a press was recorded and the
// press or click flag is set, and this method provides neither.
void MyClickManager::addEventListenerOut(rt::DisplayObject* obj, MyClickHandler f) {
    auto rec = findOrCreate(obj);
    if (!rec) return;
    rec->listen(Reaction::RollOut);
    rec->func4 = std::move(f);
    rec->func4Flg = true;
}

void MyClickManager::addEventListenerOver(rt::DisplayObject* obj, MyClickHandler f) {
    auto rec = findOrCreate(obj);
    if (!rec) return;
    rec->listen(Reaction::RollOver);
    rec->func5 = std::move(f);
    rec->func5Flg = true;
}

void MyClickManager::removeEventListener(rt::DisplayObject* obj) {
    auto rec = find(obj);
    if (!rec) return;
    rec->unlistenAll();
    rec->clearHandlersAndFlags();
    std::erase(myClickArr, rec);
}

void MyClickManager::removeEventListenerAll(rt::DisplayObject* target) {
    if (target == nullptr) return;
    if (auto own = find(target)) {
        own->unlistenAll();
        own->clearHandlersAndFlags();
    }
    std::vector<std::shared_ptr<MyClick>> kept;
    for (const auto& rec : myClickArr) {
        const rt::DisplayObject* obj = rec->object();
        // Records whose objects have gone fall out here as well.
        if (obj != nullptr && !isInside(obj, target)) {
            kept.push_back(rec);
            continue;
        }
        rec->unlistenAll();
        rec->clearHandlersAndFlags();
    }
    myClickArr = std::move(kept);
}

void MyClickManager::setKey(rt::DisplayObject* obj, int key) {
    // Creates a record with no reactions when there is none, so a key may be set before the
    // handlers.
    if (auto rec = findOrCreate(obj)) rec->key = key;
}

void MyClickManager::setKeySUB(rt::DisplayObject* obj, int key) {
    if (auto rec = findOrCreate(obj)) rec->key_sub = key;
}

int MyClickManager::getKey(const rt::Event& e) const {
    auto rec = find(e.targetObject());
    return rec ? rec->key : 0;
}

int MyClickManager::getKeySUB(const rt::Event& e) const {
    auto rec = find(e.targetObject());
    return rec ? rec->key_sub : 0;
}

void MyClickManager::setDownMeido(rt::DisplayObject* obj, double m) {
    if (auto rec = find(obj)) rec->meido = m;
}

void MyClickManager::setDefaultMeido(rt::DisplayObject* obj, double m) {
    auto rec = find(obj);
    if (!rec) return;
    // Stored first, so an object that cannot be tinted now, such as one at alpha 0, can take the
    // value when it next returns to rest.
    rec->defMeido = m;
    rec->meidoChange(m);
}

void MyClickManager::setClickFlg(rt::DisplayObject* obj, bool on) {
    // Switching it off during a hold does not end the hold: moves still reach func3, and the
    // release restores the look without a click.
    if (auto rec = find(obj)) rec->clickFlg = on;
}

std::optional<bool> MyClickManager::getClickFlg(const rt::DisplayObject* obj) const {
    auto rec = find(obj);
    if (!rec) return std::nullopt;
    return rec->clickFlg;
}

bool MyClickManager::hitCheck(const rt::DisplayObject* obj) const { return find(obj) != nullptr; }

bool MyClickManager::downCancel(rt::DisplayObject* obj) {
    auto rec = find(obj);
    if (!rec || rec->down_flg != 1) return false;
    // The release that follows finds no hold and so makes no click, though a plain release handler
    // still runs.
    rec->down_flg = 0;
    rec->showRest();
    return true;
}

bool MyClickManager::is_down(const rt::DisplayObject* obj) const {
    auto rec = find(obj);
    return rec && rec->down_flg == 1 && pointerOnShape(obj);
}

rt::DisplayObject* MyClickManager::searchUpErrorMC() const {
    // When several objects are held, the one registered first wins.
    for (const auto& rec : myClickArr) {
        rt::DisplayObject* obj = rec->object();
        if (obj != nullptr && rec->down_flg == 1 && !pointerOnShape(obj)) return obj;
    }
    return nullptr;
}
