#include "phases/single_phases.hpp"
#include "report/rate_lines.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/counted_operations.hpp"
#include "workloads/scratch_file_names.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

void single_bulk_phase(run_state& run, const report_sinks& sinks, std::uint64_t counted_bytes) {
    sinks.line("High writing and reading speeds:");
    sinks.empty_line();

    thread_streams& streams = run.single_streams;
    bulk_buffer buffer;
    bulk_read_failures read_failures;
    std::int64_t bytes_read = 0;
    const phase_figures read = time_phase(counted_bytes, [&] {
        bytes_read = bulk_read(streams.scratch_input, scratch_file_name, buffer, read_failures);
    });
    run.single.bulk_read = read.rate;

    report_rate_lines(sinks, read, " Secs. to Read:");

    // Only what arrived is written: a short read must not copy uninitialised
    // memory into the copy.
    bulk_write_failures write_failures;
    const phase_figures write = time_phase(counted_bytes, [&] {
        bulk_write(streams.bulk_output, bulk_copy_file_name, buffer.get(), bytes_read, write_failures);
    });
    run.single.bulk_write = write.rate;
    buffer.reset();

    report_rate_lines(sinks, write, " Secs. to Write.");
    sinks.empty_line();
    sinks.empty_line();

    close_counted(streams.scratch_input, read_failures[bulk_read_failure::close]);
    close_counted(streams.bulk_output, write_failures[bulk_write_failure::close]);
    // The small-access writer stays open until here, over its file's copy.
    access_write_failures access_close;
    close_counted(streams.access_output, access_close[access_write_failure::close]);

    run.diagnostics.diagnose("bulk read", scratch_file_name, read_failures);
    run.diagnostics.diagnose("bulk write", bulk_copy_file_name, write_failures);
    run.diagnostics.diagnose("small-access write", scratch_file_name, access_close);
}

}  // namespace strovane
