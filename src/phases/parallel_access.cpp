#include <omp.h>

#include "phases/parallel_tests.hpp"
#include "phases/process_streams.hpp"
#include "phases/single_rates.hpp"
#include "phases/thread_results.hpp"
#include "phases/thread_sums.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/progress_line.hpp"
#include "workloads/counted_operations.hpp"

namespace strovane {

void parallel_access_body(const report_sinks& sinks, const access_counts& counts,
                          char (&thread_scratch_file_name)[thread_file_name_size]) {
#pragma omp single
    {
        report_parallel_heading(sinks, "Low writing and reading speeds:");
        // Each thread's count runs on from its writes into its reads.
        begin_progress_phase("parallel small-access", 2 * counts.accesses(), omp_get_num_threads());
    }

    const int thread_slot = omp_get_thread_num();

    access_write_failures write_failures;
    const phase_figures write = time_phase(counts.accesses(), [&] {
        format_thread_scratch_file_name(thread_scratch_file_name, thread_slot);
        access_write(low_out_streams[thread_slot], thread_scratch_file_name, counts, write_failures,
                     thread_progress(thread_slot));
    });

    access_read_failures read_failures;
    const phase_figures read = time_phase(counts.accesses(), [&] {
        access_read(low_in_streams[thread_slot], thread_scratch_file_name, counts, read_failures,
                    thread_progress(thread_slot));
    });
    team_results[thread_slot].access_write = write;
    team_results[thread_slot].access_read = read;

#pragma omp critical
    {
        if (read_failures[access_read_failure::open]) {
            sinks.console_only("Unable to open file");
        }
        report_thread_phases(sinks, thread_slot, write, read);
    }

    close_counted(low_in_streams[thread_slot], read_failures[access_read_failure::close]);
    team_results[thread_slot].failures.access_write = write_failures;
    team_results[thread_slot].failures.access_read = read_failures;

#pragma omp barrier
#pragma omp master
    parallel_access_summary(sinks);
#pragma omp barrier
}

team_totals parallel_access_summary(const report_sinks& sinks) {
    end_progress_phase();
    const team_totals totals{sum_thread_rates(&thread_results::access_write),
                             sum_thread_rates(&thread_results::access_read)};
    report_team_totals(sinks, 2, totals, single_low_write_rate, single_low_read_rate);
    return totals;
}

void diagnose_parallel_access() {
    diagnose("parallel small-access write", team_scratch_file_names,
             merge_thread_failures(&thread_failures::access_write));
    diagnose("parallel small-access read", team_scratch_file_names,
             merge_thread_failures(&thread_failures::access_read));
}

}  // namespace strovane
