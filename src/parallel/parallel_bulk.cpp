/*
 * Times one bulk read and one bulk write on each thread. The read comes first because it fills the
 * buffer that the write empties into the thread's copy file, although the report shows the write
 * first. The body runs inside a parallel region and ends without a barrier, so the summary, which
 * sums the slots of the whole team, may only run once every thread has finished the body.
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

void parallel_bulk_body(std::ostream& console, std::ostream& results, std::uint64_t numerator,
                        const char* thread_scratch_file_name) {
#pragma omp single
    report_parallel_heading(console, results, "High writing and reading speeds:");

    const int n = omp_get_thread_num();
    const auto bytes = static_cast<double>(numerator);

    bulk_buffer thread_bulk_buffer;
    bulk_read_failures read_failures;
    thread_high_read_start[n] = monotonic_seconds();
    // The stream is the one the small-access test read through and closed, used again here. The
    // count returned sets the size of the write below, so the copy holds what was read.
    const std::int64_t bytes_read =
        bulk_read(low_in_streams[n], thread_scratch_file_name, thread_bulk_buffer, read_failures);
    thread_high_read_end[n] = monotonic_seconds();
    thread_high_read_secs[n] = thread_high_read_end[n] - thread_high_read_start[n];
    thread_high_read_rate[n] = bytes / thread_high_read_secs[n];

    bulk_write_failures write_failures;
    thread_high_write_start[n] = monotonic_seconds();
    char thread_bulk_copy_file_name[thread_file_name_size];
    format_thread_copy_file_name(thread_bulk_copy_file_name, n);
    bulk_write(bulk_out_streams[n], thread_bulk_copy_file_name, thread_bulk_buffer.get(), bytes_read,
               write_failures);
    thread_high_write_end[n] = monotonic_seconds();
    thread_high_write_secs[n] = thread_high_write_end[n] - thread_high_write_start[n];
    thread_high_write_rate[n] = bytes / thread_high_write_secs[n];
    // The buffer is given up only after the write has used it, and outside both timed spans.
    thread_bulk_buffer.reset();

#pragma omp critical
    report_thread_phases(console, results, n, thread_high_write_secs[n], thread_high_write_rate[n],
                         thread_high_read_secs[n], thread_high_read_rate[n]);

    // The thread's streams are closed here, before the run's exit status is
    // decided: a close can fail (a delayed write error, a quota, a network
    // file system), and that is told like any other failure.
    close_counted(low_in_streams[n], read_failures.close);
    close_counted(bulk_out_streams[n], write_failures.close);
    // This stream was written in the small-access test, so its close failure is added to that
    // test's record. parallel_access_body assigns the whole record and must therefore run before
    // this, or it would overwrite the count.
    close_counted(low_out_streams[n], thread_low_write_failures[n].close);
    thread_high_read_failures[n] = read_failures;
    thread_high_write_failures[n] = write_failures;
}

void parallel_bulk_summary(std::ostream& console, std::ostream& results) {
    // The ratios divide by the one-thread bulk rates, so the single-thread test has to have set
    // them already. The sums are kept in the shared totals after they are reported.
    const team_totals totals = report_team_totals(console, results, 1, thread_high_write_rate, thread_high_read_rate,
                                                  single_high_write_rate, single_high_read_rate);
    total_high_write_rate = totals.write_rate;
    total_high_read_rate = totals.read_rate;
}

void diagnose_parallel_bulk() {
    // The read used the scratch files and the write the copies, so each diagnosis is given its own
    // set of names.
    diagnose_bulk_read("parallel bulk read", team_scratch_file_names, merge_thread_failures(thread_high_read_failures));
    diagnose_bulk_write("parallel bulk write", team_copy_file_names, merge_thread_failures(thread_high_write_failures));
}

}  // namespace strovane
