#pragma once

#include <ctime>

namespace strovane {

// Seconds since an arbitrary fixed moment, from a clock that never steps
// backwards and resolves a microsecond or better. Every timed span reads it
// at its start and its end; only the difference means anything.
double monotonic_seconds() noexcept;

// `moment` by the local time-zone rules, thread-safely.
std::tm local_time(std::time_t moment);

}  // namespace strovane
