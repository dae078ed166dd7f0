#pragma once

#include "report/report_sinks.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

// "Multi-Thread Enabled:", then `title` and an empty line, on both sinks.
// Called by the one thread of a single construct.
void report_parallel_heading(const report_sinks& sinks, const char* title);

// One thread's write and read figures of a transfer test: six lines per
// sink. Called inside the unnamed critical section so the block stays whole
// on each sink.
void report_thread_phases(const report_sinks& sinks, int thread_slot, const phase_figures& write,
                          const phase_figures& read);

// The sums of the team's write and read rates.
struct team_totals {
    double write_rate = 0.0;
    double read_rate = 0.0;
};

// The totals and their ratios to the single-thread rates; `leading_empty_lines`
// blank lines open the summary on each sink.
void report_team_totals(const report_sinks& sinks, int leading_empty_lines, const team_totals& totals,
                        double single_write_rate, double single_read_rate);

}  // namespace strovane
