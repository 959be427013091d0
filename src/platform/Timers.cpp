#include "platform/Timers.h"

#include <algorithm>

namespace platform {

// The running timers, shared with the timers themselves so that a timer outliving its Timers
// simply stops being fired.
class TimerQueue {
public:
    explicit TimerQueue(const Clock& clock) : clock_(clock) {}

    double now() const { return static_cast<double>(clock_.nowMs()); }
    void add(Timer* t) { timers_.push_back(t); }
    void remove(Timer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }
    std::uint64_t nextOrder() { return ++order_; }

    // The running timer due soonest (by due time, then by the order it was scheduled in).
    Timer* earliest() const {
        Timer* best = nullptr;
        for (Timer* t : timers_) {
            if (!t->running_) continue;
            if (!best || t->dueMs_ < best->dueMs_ || (t->dueMs_ == best->dueMs_ && t->order_ < best->order_)) best = t;
        }
        return best;
    }

    std::size_t runningCount() const {
        return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](Timer* t) { return t->running_; }));
    }

private:
    const Clock& clock_;
    std::vector<Timer*> timers_;
    std::uint64_t order_ = 0;
};

namespace {
double clampDelay(double ms) { return ms < 1 ? 1 : ms; }
}  // namespace

Timer::Timer(std::weak_ptr<TimerQueue> queue, double delayMs, int repeatCount)
    : queue_(std::move(queue)), delayMs_(clampDelay(delayMs)), repeatCount_(repeatCount < 0 ? 0 : repeatCount) {
    if (auto q = queue_.lock()) q->add(this);
}

Timer::~Timer() {
    if (auto q = queue_.lock()) q->remove(this);
}

void Timer::start() {
    if (running_) return;
    auto q = queue_.lock();
    if (!q) return;
    if (repeatCount_ > 0 && count_ >= repeatCount_) count_ = 0;
    running_ = true;
    dueMs_ = q->now() + delayMs_;
    order_ = q->nextOrder();
}

void Timer::stop() { running_ = false; }

void Timer::reset() {
    running_ = false;
    count_ = 0;
}

void Timer::setDelayMs(double ms) {
    delayMs_ = clampDelay(ms);
    if (running_) {
        running_ = false;
        start();
    }
}

void Timer::removeListener(ListenerId id) {
    if (!tick_.remove(id)) complete_.remove(id);
}

void Timer::removeAllListeners() {
    tick_.clear();
    complete_.clear();
}

void Timer::fire(double nowMs) {
    ++count_;
    bool completes = repeatCount_ > 0 && count_ >= repeatCount_;
    if (completes) {
        running_ = false;
    } else {
        // A timer a whole period or more behind (a stalled or suspended loop, a jump of the clock)
        // does not catch up: it carries on one period from now. So every tick it fires in a pass
        // is due later than now, and a pass fires each timer at most once.
        dueMs_ += delayMs_;
        if (dueMs_ <= nowMs) dueMs_ = nowMs + delayMs_;
        if (auto q = queue_.lock()) order_ = q->nextOrder();
    }
    tick_.emit();
    // A tick listener may have reset or restarted the timer; completion belongs to this pass only
    // if nothing did.
    if (completes && !running_ && count_ == repeatCount_) complete_.emit();
}

Timers::Timers(const Clock& clock) : queue_(std::make_shared<TimerQueue>(clock)) {}

Timers::~Timers() = default;

std::shared_ptr<Timer> Timers::create(double delayMs, int repeatCount) {
    return std::shared_ptr<Timer>(new Timer(queue_, delayMs, repeatCount));
}

void Timers::fireDue() {
    double now = queue_->now();
    while (Timer* t = queue_->earliest()) {
        if (t->dueMs_ > now) break;
        // Listeners may drop the last reference to the timer they are called for.
        std::shared_ptr<Timer> keep = t->weak_from_this().lock();
        if (!keep) {
            t->running_ = false;
            continue;
        }
        keep->fire(now);
    }
}

std::size_t Timers::runningCount() const { return queue_->runningCount(); }

std::optional<double> Timers::nextDueMs() const {
    if (Timer* t = queue_->earliest()) return t->dueMs_;
    return std::nullopt;
}

}  // namespace platform
