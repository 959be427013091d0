#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace platform {

// A clock that moves only when told to. It keeps microseconds so that frames of 1000/24 ms add up
// without drift. Unix time starts at a fixed moment (or the one given) and moves with it.
class VirtualClock final : public Clock {
public:
    static constexpr std::int64_t kDefaultUnixStart = 1767225600;  // 2026-01-01 00:00:00 UTC

    explicit VirtualClock(std::int64_t unixStartSeconds = kDefaultUnixStart);

    std::uint64_t nowMs() const override;
    std::int64_t unixSeconds() const override;

    std::uint64_t nowUs() const { return nowUs_; }
    void advanceUs(std::uint64_t us) { nowUs_ += us; }
    void advanceMs(std::uint64_t ms) { nowUs_ += ms * 1000; }
    // Moves to a later moment; an earlier one is ignored (the clock never goes back).
    void setNowUs(std::uint64_t us) {
        if (us > nowUs_) nowUs_ = us;
    }

private:
    std::int64_t unixStart_;
    std::uint64_t nowUs_ = 0;
};

}  // namespace platform
