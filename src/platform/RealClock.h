#pragma once

#include <chrono>

#include "platform/Clock.h"

namespace platform {

// The machine's clocks: steady for the monotonic milliseconds, the system clock for Unix time.
class RealClock final : public Clock {
public:
    RealClock();
    std::uint64_t nowMs() const override;
    std::int64_t unixSeconds() const override;
    std::uint64_t nowUs() const;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
