#include "phases/single_phase.hpp"
#include "phases/single_phases.hpp"
#include "report/section_lines.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/counted_operations.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {

void single_bulk_phase(run_state& run, const report_sinks& sinks, const run_counts& counts) {
    report_section_heading(sinks, layout::section::bulk, false);

    thread_streams& streams = run.single_streams;
    bulk_buffer buffer;
    bulk_read_failures read_failures;
    std::int64_t bytes_read = 0;
    const phase_figures& read = time_single_phase(run, layout::measure::bulk_read, progress_shown::no, counts, [&] {
        bytes_read = bulk_read(streams.access.input, scratch_file_name, buffer, read_failures);
    });
    report_single_phase(sinks, layout::measure::bulk_read, read);

    // Only what arrived is written: a short read must not copy uninitialised
    // memory into the copy.
    bulk_write_failures write_failures;
    const phase_figures& write = time_single_phase(run, layout::measure::bulk_write, progress_shown::no, counts, [&] {
        bulk_write(streams.bulk.output, bulk_copy_file_name, buffer.get(), bytes_read, write_failures);
    });
    buffer.reset();
    report_single_phase(sinks, layout::measure::bulk_write, write);

    close_counted(streams.access.input, read_failures[bulk_read_failure::close]);
    close_counted(streams.bulk.output, write_failures[bulk_write_failure::close]);
    // The small-access writer stays open until here, over its file's copy.
    access_write_failures access_close;
    close_counted(streams.access.output, access_close[access_write_failure::close]);

    run.diagnostics.diagnose(layout::measure::bulk_read, scratch_file_name, read_failures);
    run.diagnostics.diagnose(layout::measure::bulk_write, bulk_copy_file_name, write_failures);
    run.diagnostics.diagnose(layout::measure::access_write, scratch_file_name, access_close);
}

}  // namespace strovane
