/*
 * Checks that time_phase runs its work once and reports count, seconds and rate consistently.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "workloads/time_phase.hpp"

namespace strovane {
namespace {

TEST(TimePhase, TimesTheWorkOnceAndDividesTheCountByItsSeconds) {
    int runs = 0;
    const phase_figures figures = time_phase(6144, [&] {
        ++runs;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(figures.count, 6144u);
    EXPECT_GE(figures.seconds, 0.030);
    // Wide enough for a slow machine, yet seconds reported as milliseconds would fail.
    EXPECT_LT(figures.seconds, 30.0);
    EXPECT_EQ(figures.rate, 6144.0 / figures.seconds);
}

}  // namespace
}  // namespace strovane
