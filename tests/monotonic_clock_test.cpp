#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/monotonic_clock.hpp"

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
    const auto steady_start = std::chrono::steady_clock::now();
    const double start = monotonic_seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double end = monotonic_seconds();
    const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now() - steady_start).count();
    // Both clocks time the same span; a wrong tick rate would be off by a
    // factor of a thousand or more, noise by a few milliseconds.
    EXPECT_GE(end - start, 0.09);
    EXPECT_NEAR(end - start, steady, 0.02);
}

}  // namespace
}  // namespace strovane
