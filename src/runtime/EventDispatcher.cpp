/*
 * Keeps listeners per object and delivers events to them in the order they were added. A dispatch
 * fixes its route through the ancestors first, then runs each object's listeners from a snapshot,
 * checking before each call that the listener is still registered. EnterFrame listeners are
 * entered in a second, process-wide list as well, which the broadcast walks instead of the display
 * tree; adding, removing and destruction must keep both lists in step.
 */
#include "runtime/EventDispatcher.h"

#include <algorithm>

#include "runtime/DisplayObject.h"

namespace rt {

namespace {

// One counter serves all dispatchers, so an id alone identifies a subscription in the process-wide
// list. Incrementing first makes 1 the first id.
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}

// Every EnterFrame listener of the process, in subscription order.
struct FrameSubscription {
    ListenerId id;
    // Not owned. The destructor drops the owner's subscriptions, so an entry still listed can be
    // followed.
    EventDispatcher* owner;
};
std::vector<FrameSubscription>& frameSubscriptions() {
    static std::vector<FrameSubscription> subs;
    return subs;
}

void dropFrameSubscription(ListenerId id) {
    auto& subs = frameSubscriptions();
    std::erase_if(subs, [id](const FrameSubscription& s) { return s.id == id; });
}

}  // namespace

std::string_view eventTypeName(EventType type) {
    switch (type) {
        case EventType::Press: return "press";
        case EventType::Release: return "release";
        case EventType::Move: return "move";
        case EventType::RollOver: return "rollOver";
        case EventType::RollOut: return "rollOut";
        case EventType::PointerLeave: return "pointerLeave";
        case EventType::EnterFrame: return "enterFrame";
        case EventType::Added: return "added";
        case EventType::Removed: return "removed";
        case EventType::AddedToStage: return "addedToStage";
        case EventType::RemovedFromStage: return "removedFromStage";
        case EventType::Scroll: return "scroll";
        case EventType::Timer: return "timer";
        case EventType::TimerComplete: return "timerComplete";
        case EventType::KeyDown: return "keyDown";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

bool eventTypeBubbles(EventType type) {
    switch (type) {
        case EventType::Press:
        case EventType::Release:
        case EventType::Move:
        case EventType::Added:
        case EventType::Removed: return true;
        default: return false;
    }
}

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(target); }

DisplayObject* Event::currentTargetObject() const {
    return dynamic_cast<DisplayObject*>(currentTarget);
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

ListenerId EventDispatcher::addEventListener(EventType type, Listener listener) {
    const ListenerId id = nextListenerId();
    // The function is held by shared pointer so that a dispatch can keep it alive while it runs,
    // even if it removes itself.
    listeners_.push_back({id, type, std::make_shared<Listener>(std::move(listener))});
    if (type == EventType::EnterFrame) frameSubscriptions().push_back({id, this});
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    if (it->type == EventType::EnterFrame) dropFrameSubscription(id);
    listeners_.erase(it);
    return true;
}

void EventDispatcher::removeAllEventListeners() {
    for (const Entry& e : listeners_)
        if (e.type == EventType::EnterFrame) dropFrameSubscription(e.id);
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(EventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [type](const Entry& e) { return e.type == type; });
}

void EventDispatcher::notifyListeners(Event& event) {
    // A snapshot, so listeners can add and remove listeners; the removed ones are skipped.
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> due;
    for (const Entry& e : listeners_)
        if (e.type == event.type) due.emplace_back(e.id, e.fn);
    // A listener may release the last outside reference to this object, and the loop still reads
    // listeners_ afterwards. The lock is empty for an object not held by a shared_ptr.
    auto keepAlive = weak_from_this().lock();
    for (const auto& item : due) {
        if (event.immediateStopped) break;
        const ListenerId id = item.first;
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [id](const Entry& e) { return e.id == id; });
        if (!stillThere) continue;
        event.currentTarget = this;
        (*item.second)(event);
    }
}

// The route is collected before any listener runs, so moving or removing an object midway does not
// change who is reached. With a child, its parent and the stage on the route, a stopPropagation in
// the parent lets the parent's other listeners finish, skips the stage and returns false.
bool EventDispatcher::dispatchEvent(Event& event) {
    // A target set by the caller is kept.
    if (event.target == nullptr) event.target = this;
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    std::vector<EventDispatcher*> path{this};
    if (event.bubbles)
        for (EventDispatcher* p = bubbleParent(); p != nullptr; p = p->bubbleParent()) path.push_back(p);
    // The route holds plain pointers, so those objects owned by a shared_ptr are locked until the
    // dispatch ends.
    for (EventDispatcher* d : path)
        if (auto s = d->weak_from_this().lock()) keepAlive.push_back(std::move(s));
    for (EventDispatcher* d : path) {
        d->notifyListeners(event);
        if (event.propagationStopped) return false;
    }
    return true;
}

bool EventDispatcher::dispatchEvent(EventType type) {
    Event e(type);
    return dispatchEvent(e);
}

// Calls listeners one by one rather than through notifyListeners, because subscription order can
// alternate between objects: A, B, then A again.
void EventDispatcher::broadcastEnterFrame() {
    const std::vector<FrameSubscription> due = frameSubscriptions();
    for (const FrameSubscription& sub : due) {
        auto& live = frameSubscriptions();
        const bool stillThere = std::any_of(live.begin(), live.end(), [&](const FrameSubscription& s) {
            return s.id == sub.id;
        });
        // Checked by id before sub.owner is touched, since an earlier listener may have destroyed
        // that owner.
        if (!stillThere) continue;
        auto keepAlive = sub.owner->weak_from_this().lock();
        auto it = std::find_if(sub.owner->listeners_.begin(), sub.owner->listeners_.end(),
                               [&](const Entry& e) { return e.id == sub.id; });
        if (it == sub.owner->listeners_.end()) continue;
        auto fn = it->fn;
        // A fresh event for each listener, so stopping one has no effect on the next.
        Event e(EventType::EnterFrame);
        e.target = e.currentTarget = sub.owner;
        (*fn)(e);
    }
}

}  // namespace rt
