#pragma once

#include <cstdint>
#include <ostream>

#include "workloads/progress_counter.hpp"

namespace strovane {

// A status line on standard error while a timed phase runs: what runs, how
// far it is, how many threads still work and about how long is left. It is
// drawn by a thread of its own a few times a second, only when standard
// error is a terminal, from the counters the timed loops store into.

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
