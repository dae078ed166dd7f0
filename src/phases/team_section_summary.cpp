#include "phases/parallel_phases.hpp"
#include "phases/thread_sums.hpp"
#include "report/section_lines.hpp"

namespace strovane {

void team_section_summary(run_state& run, const report_sinks& sinks, layout::section which) {
#pragma omp barrier
#pragma omp master
    {
        run.status_line.end_phase();
        report_team_totals(sinks, which, sum_thread_rates(run.team()), run.single);
    }
#pragma omp barrier
}

void report_thread_block(run_state& run, const report_sinks& sinks, layout::section which, int thread_slot,
                         bool read_open_failed) {
#pragma omp critical
    report_thread_section(sinks, which, thread_slot, run.team_results[thread_slot].figures, read_open_failed);
}

}  // namespace strovane
