#pragma once

#include <atomic>
#include <cstdint>

#include "workloads/work_counts.hpp"

namespace strovane {

// What a timed loop does for the progress line on standard error: it stores
// its count now and then into a counter of its own thread slot, and nothing
// more. The line itself is drawn by the report's own thread.

// How often a timed loop stores its count: every this many iterations.
inline constexpr std::uint64_t progress_step = 1024;

// One per thread slot, each on its own cache lines.
struct alignas(128) progress_counter {
    std::atomic<std::uint64_t> done{0};
};

// The counters of every thread slot of a run.
struct progress_counters {
    progress_counter slots[max_thread_slots];

    progress_counter& operator[](int thread_slot) noexcept { return slots[thread_slot]; }
    const progress_counter& operator[](int thread_slot) const noexcept { return slots[thread_slot]; }
};

// Adds a timed loop's count to what the phase has done before the loop.
class progress_tally {
public:
    explicit progress_tally(progress_counter& counter)
        : counter_(counter), base_(counter.done.load(std::memory_order_relaxed)) {}

    // Called with the loop's count after each iteration; stores it every
    // progress_step iterations.
    void note(std::uint64_t done) noexcept {
        if (done % progress_step == 0) {
            counter_.done.store(base_ + done, std::memory_order_relaxed);
        }
    }

    void finish(std::uint64_t done) noexcept { counter_.done.store(base_ + done, std::memory_order_relaxed); }

private:
    progress_counter& counter_;
    std::uint64_t base_;
};

}  // namespace strovane
