#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Listeners.h"

namespace platform {

class TimerQueue;

// A timer in the manner of the classic display runtime: it ticks every `delayMs` once started,
// `repeatCount` times (0: for ever), then stops and reports completion. Ticks are delivered at the
// first step of a frame, due timers in due order, each timer at most once a frame: one that fell a
// whole period or more behind (after a stall or a jump of the clock) ticks once and carries on one
// period from then, without catching up on what it missed.
//
//   auto t = services.timers.create(10000, 1);
//   t->onTick([] { ... });
//   t->start();
//
// The owner keeps the shared pointer; a timer that is destroyed stops.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Starts counting a fresh period from now. Nothing when already running. A completed timer
    // starts again from a count of 0.
    void start();
    // Stops; the count is kept, and a later start begins a fresh period.
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delayMs() const { return delayMs_; }
    // A new delay takes effect at the next start (a running timer is restarted with it).
    void setDelayMs(double ms);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }

    // Called on every tick, after the count has gone up.
    ListenerId onTick(std::function<void()> fn) { return tick_.add(std::move(fn)); }
    // Called once the count reaches the repeat count (after that tick's listeners; the timer has
    // stopped by then).
    ListenerId onComplete(std::function<void()> fn) { return complete_.add(std::move(fn)); }
    // Removes a listener of either kind.
    void removeListener(ListenerId id);
    void removeAllListeners();

private:
    friend class TimerQueue;
    friend class Timers;
    Timer(std::weak_ptr<TimerQueue> queue, double delayMs, int repeatCount);
    void fire(double nowMs);

    std::weak_ptr<TimerQueue> queue_;
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    double dueMs_ = 0;           // clock time of the next tick while running
    std::uint64_t order_ = 0;    // breaks ties between timers due at the same moment
    Listeners<> tick_;
    Listeners<> complete_;
};

// Makes timers and fires the due ones; the platform calls fireDue at step 1 of every tick.
class Timers {
public:
    explicit Timers(const Clock& clock);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Delays below 1 ms count as 1 ms.
    std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);

    // Fires each timer that is due by the clock's present time once, earliest first.
    void fireDue();

    std::size_t runningCount() const;
    // The clock time of the next due tick, if any timer runs.
    std::optional<double> nextDueMs() const;

private:
    std::shared_ptr<TimerQueue> queue_;
};

}  // namespace platform
