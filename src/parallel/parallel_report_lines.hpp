#pragma once

#include <ostream>

#include "driver/process_streams.hpp"

namespace strovane {

// "Multi-Thread Enabled:" on both sinks, then `title` and an empty line on
// each. Called by the one thread of a single construct.
void report_parallel_heading(std::ostream& console, std::ostream& results, const char* title);

// One thread's write and read figures of a transfer test: twelve lines,
// "Access" on the console and "Accesses" in the results file. Called inside
// the unnamed critical section so the block stays whole on each sink.
void report_thread_phases(std::ostream& console, std::ostream& results, int thread_slot, double write_secs,
                          double write_rate, double read_secs, double read_rate);

struct team_totals {
    double write_rate = 0.0;
    double read_rate = 0.0;
};

// Sums the team's write and read rates, writes the totals and their ratios
// to the single-thread rates, and returns the sums. `leading_empty_lines`
// blank lines open the summary on each sink.
team_totals report_team_totals(std::ostream& console, std::ostream& results, int leading_empty_lines,
                               const double (&thread_write_rate)[max_thread_slots],
                               const double (&thread_read_rate)[max_thread_slots], double single_write_rate,
                               double single_read_rate);

}  // namespace strovane
