#include "platform/clock.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

namespace strovane {
namespace {

// The performance counter's rate is fixed at boot; asking once keeps the
// second call out of every clock read.
std::int64_t counter_frequency() noexcept {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

const std::int64_t ticks_per_second = counter_frequency();

}  // namespace

double monotonic_seconds() noexcept {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that a counter that has run for
    // weeks at 10 MHz or more loses no tick in the conversion.
    const std::int64_t whole = now.QuadPart / ticks_per_second;
    const std::int64_t rest = now.QuadPart % ticks_per_second;
    return static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(ticks_per_second);
}

std::tm local_time(std::time_t moment) {
    std::tm local{};
    localtime_s(&local, &moment);
    return local;
}

}  // namespace strovane
