#pragma once

#include <cstdint>

#include "layout/report_layout.hpp"
#include "phases/run_state.hpp"
#include "report/report_sinks.hpp"
#include "workloads/scratch_file_names.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// Bodies of the two parallel regions, run once by every thread of a team of
// `run.team_size`. Each section of a body ends with the team's summary. Each
// takes the run's counts whole, so that a measure of the team with a count
// of its own reaches its phase through `count_of` alone.

void parallel_handling_body(run_state& run, const report_sinks& sinks, const run_counts& counts);

void parallel_speed_body(run_state& run, const report_sinks& sinks, const run_counts& counts);

// The two halves of the second region's body. The scratch file name is
// formed by the first half, inside its timed write phase, and read by the
// second; the buffer is the thread's own.
void parallel_access_body(run_state& run, const report_sinks& sinks, const run_counts& all,
                          char (&thread_scratch_file_name)[thread_file_name_size]);
void parallel_bulk_body(run_state& run, const report_sinks& sinks, const run_counts& all,
                        const char* thread_scratch_file_name);

// The end of a section in a region, reached by every thread of the team
// once it has stored its figures: when all have, the initial thread ends the
// status line's phase and hands the report the team's totals, while the
// others wait, so that no thread's lines of the next section come first.
void team_section_summary(run_state& run, const report_sinks& sinks, layout::section which);

// A thread's block of a section's lines, from the figures it keeps in the
// run, told one thread at a time so that each block stays whole on each
// sink; with `read_open_failed`, after "Unable to open file".
void report_thread_block(run_state& run, const report_sinks& sinks, layout::section which, int thread_slot,
                         bool read_open_failed = false);

// Says on standard error what failed in the threads of a region.
void diagnose_parallel_handling(run_state& run);
void diagnose_parallel_access(run_state& run);
void diagnose_parallel_bulk(run_state& run);

}  // namespace strovane
