#pragma once

#include <cstdint>

namespace platform {

// The game's sense of time. In the window it is the machine's monotonic clock; in the headless
// driver it is virtual and moves only when the driver ticks or advances it.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the application started; never goes back.
    virtual std::uint64_t nowMs() const = 0;
    // Whole seconds of Unix time (wall clock; virtual in the driver).
    virtual std::int64_t unixSeconds() const = 0;
};

}  // namespace platform
