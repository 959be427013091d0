/*
 * Turns pointer, key and tick calls into events on the display tree. A pointer call finds its
 * target, settles RollOut and RollOver against the remembered hover chain, then dispatches the
 * pointer event itself. A tick raises the shared count, walks the tree advancing clips, then
 * broadcasts the enter-frame event.
 */
#include "runtime/Stage.h"

#include <algorithm>

#include "runtime/Cast.h"
#include "runtime/HitTester.h"
#include "runtime/MovieClip.h"

namespace rt {

namespace {
// One count for all stages: a tick on any of them raises it.
std::uint64_t ticks = 0;
}  // namespace

Stage::Stage() = default;
Stage::~Stage() = default;

std::uint64_t Stage::tickCount() { return ticks; }

void Stage::setColor(std::uint32_t rgb) {
    if (color_ == rgb) return;
    color_ = rgb;
    invalidateContent();
}

// Falls back to the stage itself, so callers get a non-null target even over empty space.
InteractiveObject* Stage::hitTarget(double x, double y) const {
    InteractiveObject* t = HitTester::findTarget(*this, {x, y});
    return t ? t : const_cast<Stage*>(this);
}

// Compares the old and new chains of target plus ancestors. Moving from A to B inside the same
// parent P, before is A, P and now is B, P: A gets RollOut, B gets RollOver and P gets neither.
void Stage::updateHover(InteractiveObject* target, double x, double y) {
    std::vector<std::shared_ptr<DisplayObject>> now;
    // The stage itself has no roll events: leaving the window is PointerLeave.
    for (DisplayObject* o = target; o != nullptr && o != this; o = o->parent())
        if (auto s = as<DisplayObject>(o)) now.push_back(std::move(s));
    std::vector<std::shared_ptr<DisplayObject>> before;
    for (const auto& w : hovered_)
        if (auto s = w.lock()) before.push_back(std::move(s));
    // Stored before any event goes out, so a listener that re-enters here compares against the new
    // chain.
    hovered_.clear();
    for (const auto& s : now) hovered_.push_back(s);

    auto in = [](const std::vector<std::shared_ptr<DisplayObject>>& list, const DisplayObject* o) {
        return std::any_of(list.begin(), list.end(), [o](const auto& s) { return s.get() == o; });
    };
    DisplayObject* entered = now.empty() ? nullptr : now.front().get();
    DisplayObject* left = before.empty() ? nullptr : before.front().get();
    auto send = [x, y](DisplayObject& o, EventType type, DisplayObject* related) {
        Event e(type);
        e.stageX = x;
        e.stageY = y;
        const Point local = o.globalToLocal({x, y});
        e.localX = local.x;
        e.localY = local.y;
        e.relatedObject = related;
        o.dispatchEvent(e);
    };
    for (const auto& o : before)  // innermost first
        if (!in(now, o.get())) send(*o, EventType::RollOut, entered);
    for (auto it = now.rbegin(); it != now.rend(); ++it)  // outermost first
        if (!in(before, it->get())) send(**it, EventType::RollOver, left);
}

void Stage::dispatchPointer(PointerKind kind, double x, double y) {
    pointer_ = {x, y};
    pointerInside_ = true;
    InteractiveObject* target = hitTarget(x, y);
    // Holds the target alive while roll listeners run.
    auto keep = as<DisplayObject>(target);
    updateHover(target, x, y);
    if (target->stage() != this) return;  // a roll listener removed it
    Event e(kind == PointerKind::Press     ? EventType::Press
            : kind == PointerKind::Release ? EventType::Release
                                           : EventType::Move);
    e.stageX = x;
    e.stageY = y;
    const Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    target->dispatchEvent(e);
}

void Stage::pointerLeft() {
    pointerInside_ = false;
    // A null target leaves the new chain empty, so everything still hovered gets RollOut, at the
    // last known position.
    updateHover(nullptr, pointer_.x, pointer_.y);
    dispatchEvent(EventType::PointerLeave);
}

void Stage::dispatchKey(std::string_view key, bool shift) {
    Event event(EventType::KeyDown);
    event.key = key;
    event.shiftKey = shift;
    dispatchEvent(event);
}

void Stage::advanceTree(DisplayObject& node) {
    // A clip stamped with the current tick is not advanced, yet its children are still walked.
    if (MovieClip* clip = node.asClip(); clip != nullptr && clip->bornInTick_ != ticks) clip->advance();
    // Frames entered may change the child lists; the walk sees each list as it stood.
    if (DisplayObjectContainer* c = node.asContainer())
        c->forEachStandingChild([](DisplayObject& child) { advanceTree(child); });
}

void Stage::tick() {
    ++ticks;
    advanceTree(*this);
    EventDispatcher::broadcastEnterFrame();
}

}  // namespace rt
