/*
 * Times the small-access write and then the read of the same scratch file, and reports both to the
 * console and the results. Times and rates go to variables shared beyond this function, while
 * failures gather in local tallies and are told last. The read needs the file the write phase
 * leaves behind. The write stream is still open on return, and single_bulk_test closes it.
 */
#include "driver/process_streams.hpp"
#include "platform/monotonic_clock.hpp"
#include "report/report_line.hpp"
#include "single/byte_access.hpp"
#include "single/rate_lines.hpp"
#include "single/single_results.hpp"
#include "single/single_tests.hpp"
#include "single/stream_operations.hpp"

namespace strovane {

void single_access_test(std::ostream& console, std::ostream& results, const access_counts& counts) {
    report_line(console, "Low writing and reading speeds:");
    empty_line(console);
    report_line(results, "Low writing and reading speeds:");
    empty_line(results);

    const auto accesses = static_cast<double>(counts.accesses());

    byte_write_failures write_failures;
    // Progress is set up before the clock starts and ended after it stops, so neither is part of
    // the measured time.
    begin_progress_phase("small-access write", counts.accesses(), 1);
    const double write_start = monotonic_seconds();
    flushed_byte_writes(access_output_stream, scratch_file_name, counts, write_failures, thread_progress(0));
    const double write_end = monotonic_seconds();
    end_progress_phase();
    single_low_write_secs = write_end - write_start;
    // For example, 3000 accesses in 2 s give a rate of 1500 a second.
    single_low_write_rate = accesses / single_low_write_secs;

    report_rate_lines(console, single_low_write_secs, single_low_write_rate, " Secs. to Write.");
    report_rate_lines(results, single_low_write_secs, single_low_write_rate, " Secs. to Write.");

    byte_read_failures read_failures;
    begin_progress_phase("small-access read", counts.accesses(), 1);
    const double read_start = monotonic_seconds();
    // The writing stream is still open, but each byte was flushed on its own, so this second
    // stream does not depend on a close to see them.
    buffered_byte_reads(scratch_input_stream, scratch_file_name, counts, console, read_failures, thread_progress(0));
    const double read_end = monotonic_seconds();
    end_progress_phase();
    single_low_read_secs = read_end - read_start;
    single_low_read_rate = accesses / single_low_read_secs;

    report_rate_lines(console, single_low_read_secs, single_low_read_rate, " Secs. to Read:");
    empty_line(console);
    report_rate_lines(results, single_low_read_secs, single_low_read_rate, " Secs. to Read:");
    empty_line(results);

    // Closed outside the timing, yet before the diagnosis, which also reports the close tally. The
    // bulk test opens this same stream again.
    close_counted(scratch_input_stream, read_failures.close);

    diagnose_byte_writes("small-access write", scratch_file_name, write_failures);
    diagnose_byte_reads("small-access read", scratch_file_name, read_failures);
}

}  // namespace strovane
