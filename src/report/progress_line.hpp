#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>

namespace strovane {

// A status line on standard error while a timed phase runs: what runs, how
// far it is, how many threads still work and about how long is left. It is
// drawn by a thread of its own a few times a second, only when standard
// error is a terminal; the timed loops only store their count now and then
// into a counter of their own.

// How often a timed loop stores its count: every this many iterations.
inline constexpr std::uint64_t progress_step = 1024;

// One per thread slot, each on its own cache lines.
struct alignas(128) progress_counter {
    std::atomic<std::uint64_t> done{0};
};

progress_counter& thread_progress(int thread_slot);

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

// Starts drawing on `descriptor` (standard error, when it is a terminal).
void start_progress_line(int descriptor);
void stop_progress_line();

// A timed phase of `threads` threads, each with `work_per_thread` to do;
// resets their counters.
void begin_progress_phase(const char* label, std::uint64_t work_per_thread, int threads);
// Erases the line; nothing is drawn until the next phase begins.
void end_progress_phase();

// Held while a report line goes to the console: the status line is erased
// first and not drawn again until the line is out.
class console_line_guard {
public:
    explicit console_line_guard(const std::ostream& sink);
    ~console_line_guard();
    console_line_guard(const console_line_guard&) = delete;
    console_line_guard& operator=(const console_line_guard&) = delete;

private:
    bool held_ = false;
};

}  // namespace strovane
