#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/clock.hpp"

namespace strovane {
namespace {

// A 16 MiB request can take 3 ms; a clock that moves in milliseconds (or
// steps back when the system time is set) makes its MB/sec figure wrong.
TEST(MonotonicClock, StepsInMicrosecondsAndNeverGoesBack) {
    double smallest_step = 1.0;
    double previous = monotonic_seconds();
    const double first = previous;
    long backward_steps = 0;
    while (previous - first < 0.2) {
        const double now = monotonic_seconds();
        if (now < previous) {
            ++backward_steps;
        } else if (now > previous && now - previous < smallest_step) {
            smallest_step = now - previous;
        }
        previous = now;
    }
    EXPECT_EQ(backward_steps, 0);
    EXPECT_LT(smallest_step, 10e-6);
}

TEST(MonotonicClock, CountsSecondsAsTheStandardSteadyClockDoes) {
    using seconds = std::chrono::duration<double>;
    // Each read of our clock stands between two reads of the standard one,
    // so our span lies between the inner and the outer standard span however
    // long the thread waits between any two reads. A wrong tick rate would
    // be off by a factor of a thousand or more.
    const auto outer_start = std::chrono::steady_clock::now();
    const double start = monotonic_seconds();
    const auto inner_start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto inner_end = std::chrono::steady_clock::now();
    const double end = monotonic_seconds();
    const auto outer_end = std::chrono::steady_clock::now();
    // Both clocks may round a read to a microsecond.
    constexpr double rounding = 2e-6;
    EXPECT_GE(end - start, seconds(inner_end - inner_start).count() - rounding);
    EXPECT_LE(end - start, seconds(outer_end - outer_start).count() + rounding);
    EXPECT_GE(end - start, 0.1 - rounding);
}

}  // namespace
}  // namespace strovane
