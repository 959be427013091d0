#pragma once
// Anything that has listeners: every display object, and platform objects such as timers.
//
// Listeners run in the order they were added. A listener may add or remove listeners (of any
// object) while it runs: a listener removed during a dispatch is not called afterwards, one added
// during a dispatch waits for the next dispatch. Listeners that outlive their owner should capture
// a std::weak_ptr, never a bare `this`.
//
// EnterFrame listeners are also kept, process-wide, in subscription order: Stage::tick runs all of
// them in that order, whether or not their object is on a stage.

#include <functional>
#include <memory>
#include <vector>

#include "runtime/Event.h"

namespace rt {

using Listener = std::function<void(Event&)>;

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    ListenerId addEventListener(EventType type, Listener listener);
    // True when the handle named a listener of this object (which is now gone).
    bool removeEventListener(ListenerId id);
    void removeAllEventListeners();
    bool hasEventListener(EventType type) const;

    // Sends `event` to this object's listeners and, when it bubbles, up the display tree. Sets
    // target (when not already set) and currentTarget. Returns false when propagation was stopped.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(EventType type);

    // The object next in the bubbling path (a display object's parent); nullptr by default.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

    // Runs this object's listeners of event.type only, no bubbling (used by the dispatchers).
    void notifyListeners(Event& event);

    // Runs every EnterFrame listener of the process in subscription order (step 4 of a tick).
    static void broadcastEnterFrame();

private:
    struct Entry {
        ListenerId id;
        EventType type;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
};

}  // namespace rt
