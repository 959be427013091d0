/*
 * Checks the timer queue on a clock that moves only when a test sets it. Most tests start timers,
 * step the time with at() and compare a log of ticks and completions, which shows order, count and
 * moment together. They pin down how late timers go on, how stop, reset and restart treat the
 * count, and what listeners and owners may do to a timer while it is in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Timers.h"
#include "platform/VirtualClock.h"

namespace platform {
namespace {

class TimersTest : public ::testing::Test {
protected:
    // Moves the clock and fires what is due, as step 1 of a tick does.
    void at(std::uint64_t ms) {
        clock.setNowUs(ms * 1000);
        timers.fireDue();
    }
    std::shared_ptr<Timer> logged(const std::string& name, double delay, int repeat) {
        auto t = timers.create(delay, repeat);
        // Logs entries such as "a1@100": name, count, time in ms. The raw pointer is deliberate,
        // since a shared one held by the timer's own listener would keep the timer alive for good.
        t->onTick([this, name, raw = t.get()] { log.push_back(name + std::to_string(raw->currentCount()) + "@" + std::to_string(clock.nowMs())); });
        t->onComplete([this, name] { log.push_back(name + " done"); });
        return t;
    }

    VirtualClock clock;
    Timers timers{clock};
    std::vector<std::string> log;
};

TEST_F(TimersTest, TicksArriveInDueOrderAcrossTicks) {
    auto a = logged("a", 100, 3);
    auto b = logged("b", 150, 0);
    a->start();
    b->start();
    at(99);
    EXPECT_TRUE(log.empty());
    at(100);
    // b was due at 150 and fires 10 ms late, yet its next tick stays at 300: a delay shorter than
    // the period does not shift the rhythm.
    at(160);
    at(310);
    // At 310 a (due at 200) goes before b (due at 300); a, a whole period behind, does not catch
    // up on its tick of 300 but carries on from 310, and completes on its third tick.
    at(409);
    at(410);
    EXPECT_EQ(log, (std::vector<std::string>{"a1@100", "b1@160", "a2@310", "b2@310", "a3@410", "a done"}));
    EXPECT_FALSE(a->running());
    EXPECT_TRUE(b->running());
}

TEST_F(TimersTest, AJumpOfTheClockFiresEachTimerOnceAndCarriesOnFromThere) {
    auto fast = logged("f", 100, 0);
    auto slow = logged("s", 250, 2);
    fast->start();
    slow->start();
    // Both are more than a period late, so their next ticks count from 520: f at 620, s at 770. At
    // 770 f, due at 720, goes first.
    at(520);
    at(619);
    at(620);
    at(770);
    EXPECT_EQ(log, (std::vector<std::string>{"f1@520", "s1@520", "f2@620", "f3@770", "s2@770", "s done"}));
}

struct AfterAStall {
    std::string name;
    double delayMs;
    int ticksInTheNextSecond;  // at 24 frames a second
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const AfterAStall& c, std::ostream* os) { *os << c.name; }

class TimerAfterAStallTest : public TimersTest, public ::testing::WithParamInterface<AfterAStall> {};

// A suspend of 900 seconds: each timer ticks once at the first frame after it, then at its own pace
// (a timer faster than the frames ticks once a frame).
TEST_P(TimerAfterAStallTest, TicksOnceThenAtItsOwnPace) {
    auto t = timers.create(GetParam().delayMs, 0);
    t->start();
    at(900000);
    EXPECT_EQ(t->currentCount(), 1);
    for (int frame = 1; frame <= 24; ++frame) {
        // Frames fall about 41.7 ms apart. A 100 ms timer ticks on the frame at 125, but its next
        // tick is due at 200, not 225; that is how it reaches ten ticks in the second rather than
        // eight.
        clock.setNowUs(900000000 + static_cast<std::uint64_t>(std::llround(frame * 1e6 / 24)));
        timers.fireDue();
    }
    EXPECT_EQ(t->currentCount(), 1 + GetParam().ticksInTheNextSecond);
}

INSTANTIATE_TEST_SUITE_P(Delays, TimerAfterAStallTest,
                         ::testing::Values(AfterAStall{"Banner10s", 10000, 0}, AfterAStall{"Tenth", 100, 10},
                                           AfterAStall{"Quarter", 250, 4}, AfterAStall{"FasterThanFrames", 10, 24}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TimersTest, TimersDueAtTheSameMomentFireInTheOrderTheyWereStarted) {
    // Created in the opposite order to their start, so that creation order cannot pass for start
    // order.
    auto second = logged("second", 50, 1);
    auto first = logged("first", 50, 1);
    first->start();
    second->start();
    at(50);
    EXPECT_EQ(log, (std::vector<std::string>{"first1@50", "first done", "second1@50", "second done"}));
}

TEST_F(TimersTest, StopKeepsTheCountAndStartBeginsAFreshPeriod) {
    auto t = logged("t", 100, 0);
    t->start();
    at(100);
    at(150);
    // Stopping at 150 drops the half period already run: after the restart at 400 the tick comes
    // at 500, not 450, and the count goes on to 2.
    t->stop();
    at(400);
    EXPECT_EQ(t->currentCount(), 1);
    t->start();
    at(499);
    at(500);
    EXPECT_EQ(log, (std::vector<std::string>{"t1@100", "t2@500"}));
    t->reset();
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->currentCount(), 0);
}

TEST_F(TimersTest, ACompletedTimerStartsAgainFromZero) {
    auto t = logged("t", 10, 1);
    t->start();
    at(10);
    t->start();
    at(20);
    EXPECT_EQ(log, (std::vector<std::string>{"t1@10", "t done", "t1@20", "t done"}));
}

TEST_F(TimersTest, ListenersCanBeRemovedByTheirHandle) {
    auto t = timers.create(10, 0);
    int ticks = 0;
    ListenerId id = t->onTick([&] { ++ticks; });
    t->start();
    at(10);
    // Without its listener the timer still runs, so the count reaches 2 while ticks stays at 1.
    t->removeListener(id);
    at(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(t->currentCount(), 2);
}

TEST_F(TimersTest, AListenerMayResetOrDropItsOwnTimer) {
    auto t = timers.create(10, 3);
    bool completed = false;
    // Resetting during the first of three ticks must leave the count at zero and suppress
    // completion.
    t->onTick([&] { t->reset(); });
    t->onComplete([&] { completed = true; });
    t->start();
    at(100);
    EXPECT_EQ(t->currentCount(), 0);
    EXPECT_FALSE(completed);

    auto dropped = timers.create(10, 0);
    // Captured by reference, so the listener releases the test's own pointer while the timer is
    // still calling it.
    dropped->onTick([&] { dropped.reset(); });
    dropped->start();
    at(200);
    EXPECT_EQ(dropped, nullptr);
    EXPECT_EQ(timers.runningCount(), 0u);
}

TEST_F(TimersTest, ATimerOutlivingItsQueueIsHarmless) {
    std::shared_ptr<Timer> survivor;
    {
        VirtualClock c;
        Timers local(c);
        survivor = local.create(10, 0);
        survivor->start();
    }
    // The queue and its clock are gone here; stop and start must do nothing, and the timer must
    // not claim to run.
    survivor->stop();
    survivor->start();
    EXPECT_FALSE(survivor->running());
}

TEST_F(TimersTest, NextDueTellsTheEarliestTick) {
    EXPECT_FALSE(timers.nextDueMs());
    auto a = timers.create(300, 1);
    auto b = timers.create(0, 1);  // counts as 1 ms
    a->start();
    b->start();
    // b is started second but its 1 ms comes before a's 300, so the answer follows due time, not
    // start order.
    ASSERT_TRUE(timers.nextDueMs());
    EXPECT_DOUBLE_EQ(*timers.nextDueMs(), 1);
}

}  // namespace
}  // namespace platform
