/*
 * Times one read of the whole scratch file and one write of its contents to a copy, reporting each
 * phase to both sinks as it ends. The buffer filled by bulk_read is what bulk_write sends out,
 * with the bytes that arrived as its size. It works on the scratch file and streams of
 * single_access_test, so that test has to come first. Closing and diagnosis wait until both phases
 * are measured.
 */
#include "driver/process_streams.hpp"
#include "platform/monotonic_clock.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/report_line.hpp"
#include "single/bulk_transfer.hpp"
#include "single/rate_lines.hpp"
#include "single/single_results.hpp"
#include "single/single_tests.hpp"
#include "single/stream_operations.hpp"

namespace strovane {

void single_bulk_test(std::ostream& console, std::ostream& results, std::uint64_t numerator) {
    report_line(console, "High writing and reading speeds:");
    empty_line(console);
    report_line(results, "High writing and reading speeds:");
    empty_line(results);

    // Both rates divide this figure from the caller, not the count of bytes that arrived.
    const auto bytes = static_cast<double>(numerator);

    bulk_buffer buffer;
    bulk_read_failures read_failures;
    const double read_start = monotonic_seconds();
    const std::int64_t bytes_read = bulk_read(scratch_input_stream, scratch_file_name, buffer, read_failures);
    const double read_end = monotonic_seconds();
    single_high_read_secs = read_end - read_start;
    single_high_read_rate = bytes / single_high_read_secs;

    report_rate_lines(console, single_high_read_secs, single_high_read_rate, " Secs. to Read:");
    report_rate_lines(results, single_high_read_secs, single_high_read_rate, " Secs. to Read:");

    // Only what arrived is written: a short read must not copy uninitialised
    // memory into the copy.
    bulk_write_failures write_failures;
    const double write_start = monotonic_seconds();
    bulk_write(bulk_output_stream, bulk_copy_file_name, buffer.get(), bytes_read, write_failures);
    const double write_end = monotonic_seconds();
    single_high_write_secs = write_end - write_start;
    single_high_write_rate = bytes / single_high_write_secs;
    // Freed once the write no longer needs it and after the clock has stopped, so the release is
    // not measured.
    buffer.reset();

    report_rate_lines(console, single_high_write_secs, single_high_write_rate, " Secs. to Write.");
    empty_line(console);
    report_rate_lines(results, single_high_write_secs, single_high_write_rate, " Secs. to Write.");
    empty_line(results);
    empty_line(console);
    empty_line(results);

    // The closes fill tallies that the diagnosis below reads, so they have to come before it.
    close_counted(scratch_input_stream, read_failures.close);
    close_counted(bulk_output_stream, write_failures.close);
    // This stream was opened by the small-access write, not here, so its close has its own tally
    // and is reported under that test's name.
    failure_tally access_close;
    close_counted(access_output_stream, access_close);

    diagnose_bulk_read("bulk read", scratch_file_name, read_failures);
    diagnose_bulk_write("bulk write", bulk_copy_file_name, write_failures);
    diagnose("small-access write", "close", scratch_file_name, access_close, "failed closes");
}

}  // namespace strovane
