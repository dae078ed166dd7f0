/*
 * Times byte-by-byte writes and reads by each thread on a scratch file of its own. The body runs
 * inside a parallel region: a thread fills its own slot of the shared tables, and the master then
 * sums the slots into the team's totals. The write streams are left open here and closed by the
 * bulk body, so the diagnosis covers their closes only when it is called after that.
 */
#include <omp.h>

#include "parallel/parallel_report_lines.hpp"
#include "parallel/parallel_tests.hpp"
#include "parallel/thread_file_names.hpp"
#include "parallel/thread_sums.hpp"
#include "parallel/thread_tables.hpp"
#include "platform/monotonic_clock.hpp"
#include "single/single_results.hpp"
#include "single/stream_operations.hpp"

namespace strovane {

void parallel_access_body(std::ostream& console, std::ostream& results, const access_counts& counts,
                          char (&thread_scratch_file_name)[thread_file_name_size]) {
#pragma omp single
    {
        // The barrier that ends a single construct holds the team until the heading is written and
        // the progress phase has begun.
        report_parallel_heading(console, results, "Low writing and reading speeds:");
        // Each thread's count runs on from its writes into its reads.
        begin_progress_phase("parallel small-access", 2 * counts.accesses(), omp_get_num_threads());
    }

    // The thread's number is its slot in every table, so the team must not outnumber the slots.
    const int n = omp_get_thread_num();
    const auto accesses = static_cast<double>(counts.accesses());

    byte_write_failures write_failures;
    thread_low_write_start[n] = monotonic_seconds();
    format_thread_scratch_file_name(thread_scratch_file_name, n);
    flushed_byte_writes(low_out_streams[n], thread_scratch_file_name, counts, write_failures, thread_progress(n));
    thread_low_write_end[n] = monotonic_seconds();
    thread_low_write_secs[n] = thread_low_write_end[n] - thread_low_write_start[n];
    // For example, 1,000,000 accesses in 0.5 seconds give 2,000,000 per second.
    thread_low_write_rate[n] = accesses / thread_low_write_secs[n];

    byte_read_failures read_failures;
    thread_low_read_start[n] = monotonic_seconds();
    buffered_byte_reads(low_in_streams[n], thread_scratch_file_name, counts, console, read_failures,
                        thread_progress(n));
    thread_low_read_end[n] = monotonic_seconds();
    thread_low_read_secs[n] = thread_low_read_end[n] - thread_low_read_start[n];
    thread_low_read_rate[n] = accesses / thread_low_read_secs[n];

#pragma omp critical
    report_thread_phases(console, results, n, thread_low_write_secs[n], thread_low_write_rate[n],
                         thread_low_read_secs[n], thread_low_read_rate[n]);

    // The close is outside the timed read, and must precede the copy of `read_failures` below or
    // its failure would not reach the table.
    close_counted(low_in_streams[n], read_failures.close);
    thread_low_write_failures[n] = write_failures;
    thread_low_read_failures[n] = read_failures;

#pragma omp barrier
#pragma omp master
    {
        // The barrier before this block makes every slot's rates complete before they are summed.
        // A master construct has no barrier of its own, so the one after it keeps the other
        // threads here until the totals are written.
        end_progress_phase();
        const team_totals totals = report_team_totals(console, results, 2, thread_low_write_rate,
                                                      thread_low_read_rate, single_low_write_rate,
                                                      single_low_read_rate);
        total_low_write_rate = totals.write_rate;
        total_low_read_rate = totals.read_rate;
    }
#pragma omp barrier
}

void diagnose_parallel_access() {
    diagnose_byte_writes("parallel small-access write", team_scratch_file_names,
                         merge_thread_failures(thread_low_write_failures));
    diagnose_byte_reads("parallel small-access read", team_scratch_file_names,
                        merge_thread_failures(thread_low_read_failures));
}

}  // namespace strovane
