#include <omp.h>

#include "phases/parallel_phases.hpp"
#include "phases/thread_sums.hpp"
#include "workloads/counted_operations.hpp"

namespace strovane {

void parallel_access_body(run_state& run, const report_sinks& sinks, const access_counts& counts,
                          char (&thread_scratch_file_name)[thread_file_name_size]) {
#pragma omp single
    {
        report_parallel_heading(sinks, "Low writing and reading speeds:");
        // Each thread's count runs on from its writes into its reads.
        run.status_line.begin_phase("parallel small-access", 2 * counts.accesses(), run.team_size);
    }

    const int thread_slot = omp_get_thread_num();
    thread_streams& streams = run.team_streams[thread_slot];
    progress_counter& progress = run.progress[thread_slot];

    access_write_failures write_failures;
    const phase_figures write = time_phase(counts.accesses(), [&] {
        format_thread_scratch_file_name(thread_scratch_file_name, thread_slot);
        access_write(streams.access_output, thread_scratch_file_name, counts, write_failures, progress);
    });

    access_read_failures read_failures;
    const phase_figures read = time_phase(counts.accesses(), [&] {
        access_read(streams.scratch_input, thread_scratch_file_name, counts, read_failures, progress);
    });
    run.team_results[thread_slot].access_write = write;
    run.team_results[thread_slot].access_read = read;

#pragma omp critical
    {
        if (read_failures[access_read_failure::open]) {
            sinks.console_only("Unable to open file");
        }
        report_thread_phases(sinks, thread_slot, write, read);
    }

    close_counted(streams.scratch_input, read_failures[access_read_failure::close]);
    run.team_results[thread_slot].failures.access_write = write_failures;
    run.team_results[thread_slot].failures.access_read = read_failures;

#pragma omp barrier
#pragma omp master
    parallel_access_summary(run, sinks);
#pragma omp barrier
}

team_totals parallel_access_summary(run_state& run, const report_sinks& sinks) {
    run.status_line.end_phase();
    const team_totals totals{sum_thread_rates(run.team(), &thread_results::access_write),
                             sum_thread_rates(run.team(), &thread_results::access_read)};
    report_team_totals(sinks, 2, totals, run.single.access_write, run.single.access_read);
    return totals;
}

void diagnose_parallel_access(run_state& run) {
    run.diagnostics.diagnose("parallel small-access write", team_scratch_file_names,
                             merge_thread_failures(run.team(), &thread_failures::access_write));
    run.diagnostics.diagnose("parallel small-access read", team_scratch_file_names,
                             merge_thread_failures(run.team(), &thread_failures::access_read));
}

}  // namespace strovane
