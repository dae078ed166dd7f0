/*
 * Gives CLOCK_MONOTONIC as seconds in a double, unaffected by setting the wall clock.
 */
#include "platform/monotonic_clock.hpp"

#include <time.h>

namespace strovane {

double monotonic_seconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace strovane
