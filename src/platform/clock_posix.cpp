/*
 * Reads the system's monotonic clock as seconds and converts calendar time through the reentrant
 * localtime_r.
 */
#include "platform/clock.hpp"

#include <time.h>

namespace strovane {

double monotonic_seconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds become the fraction: 5 s and 250000000 ns give 5.25.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::tm local_time(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

}  // namespace strovane
