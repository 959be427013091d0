/*
 * Gives elapsed time from the steady clock, counted from construction, and the date from the
 * system clock, so only unixSeconds() can jump when the system time is changed.
 */
#include "platform/RealClock.h"

namespace platform {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

std::uint64_t RealClock::nowMs() const {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    // Part units are dropped: 1999 microseconds count as 1 ms.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint64_t RealClock::nowUs() const {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

std::int64_t RealClock::unixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
