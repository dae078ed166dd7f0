#pragma once

#include <cstdint>

#include "phases/run_state.hpp"
#include "report/parallel_report_lines.hpp"
#include "report/report_sinks.hpp"
#include "workloads/scratch_file_names.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// Bodies of the two parallel regions, run once by every thread of a team of
// `run.team_size`, and the summaries the initial thread writes after each
// region; the summaries return the totals they report.

void parallel_handling_body(run_state& run, const report_sinks& sinks, std::uint64_t iterations);
double parallel_handling_summary(run_state& run, const report_sinks& sinks);

void parallel_speed_body(run_state& run, const report_sinks& sinks, const access_counts& counts,
                         std::uint64_t bulk_counted_bytes);

// The two halves of the second region's body. The scratch file name is
// formed by the first half, inside its timed write phase, and read by the
// second; the buffer is the thread's own. The first half ends with its
// summary, written by the master thread between two barriers.
void parallel_access_body(run_state& run, const report_sinks& sinks, const access_counts& counts,
                          char (&thread_scratch_file_name)[thread_file_name_size]);
team_totals parallel_access_summary(run_state& run, const report_sinks& sinks);
void parallel_bulk_body(run_state& run, const report_sinks& sinks, std::uint64_t counted_bytes,
                        const char* thread_scratch_file_name);
team_totals parallel_bulk_summary(const run_state& run, const report_sinks& sinks);

// Says on standard error what failed in the threads of a region.
void diagnose_parallel_handling(run_state& run);
void diagnose_parallel_access(run_state& run);
void diagnose_parallel_bulk(run_state& run);

}  // namespace strovane
