/*
 * Derives both times from one microsecond count, dropping fractions: 1999999 gives 1999 ms and 1
 * second.
 */
#include "platform/VirtualClock.h"

namespace platform {

VirtualClock::VirtualClock(std::int64_t unixStartSeconds) : unixStart_(unixStartSeconds) {}

std::uint64_t VirtualClock::nowMs() const { return nowUs_ / 1000; }

std::int64_t VirtualClock::unixSeconds() const { return unixStart_ + static_cast<std::int64_t>(nowUs_ / 1000000); }

}  // namespace platform
