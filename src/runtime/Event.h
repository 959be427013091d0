#pragma once
// Events of the display tree. One small event type carries every kind; pointer fields are zero for
// the kinds that have no position.
//
// Dispatch: an event goes to its target's listeners, then, if it bubbles and nothing stopped it,
// to each ancestor's in turn (target first, root last; there is no capture phase). Press, release,
// move, added and removed bubble; the rest do not.

#include <cstdint>
#include <memory>
#include <string_view>

namespace rt {

class DisplayObject;
class EventDispatcher;

enum class EventType {
    Press,             // pointer went down on the target (bubbles)
    Release,           // pointer went up over the target (bubbles)
    Move,              // pointer moved over the target (bubbles)
    RollOver,          // pointer entered the object or one of its children (not from a child)
    RollOut,           // pointer left the object together with all its children
    PointerLeave,      // the pointer left the window (sent to the stage)
    EnterFrame,        // once per tick, step 4, to every listener in subscription order
    Added,             // the target was added to a container (bubbles)
    Removed,           // the target is about to be removed from its container (bubbles)
    AddedToStage,      // the target (or an ancestor) joined the stage's tree; sent to each object
    RemovedFromStage,  // the target (or an ancestor) is about to leave the stage's tree
    Scroll,            // a text field's scroll position changed
    Timer,             // a timer fired
    TimerComplete,     // a timer ran its last repeat
    KeyDown,           // a key went down (sent to the stage); see Event::key
};

// Short English name of a type ("press", "rollOut", ...), for traces and test messages.
std::string_view eventTypeName(EventType type);

// Whether events of this type travel up through the ancestors.
bool eventTypeBubbles(EventType type);

struct Event {
    explicit Event(EventType t) : type(t), bubbles(eventTypeBubbles(t)) {}

    EventType type;
    bool bubbles;
    EventDispatcher* target = nullptr;         // where the event was dispatched
    EventDispatcher* currentTarget = nullptr;  // whose listener is running now
    double stageX = 0, stageY = 0;             // pointer position in stage coordinates
    double localX = 0, localY = 0;             // the same point in the target's own coordinates
    DisplayObject* relatedObject = nullptr;    // roll-over: the object left; roll-out: the one entered
    // Key down: the key's name ("Left", "Right", "Up", "Down", "Enter", "Space", "Escape") and
    // whether Shift was held.
    std::string_view key;
    bool shiftKey = false;

    // The target / current target as a display object, or nullptr when it is not one.
    DisplayObject* targetObject() const;
    DisplayObject* currentTargetObject() const;

    // Ancestors beyond the current one are not reached.
    void stopPropagation() { propagationStopped = true; }
    // Not even the remaining listeners of the current object run.
    void stopImmediatePropagation() { propagationStopped = immediateStopped = true; }

    bool propagationStopped = false;
    bool immediateStopped = false;
};

// The handle that adding a listener returns; 0 never names a listener.
using ListenerId = std::uint64_t;

}  // namespace rt
