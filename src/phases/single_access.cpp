#include "phases/single_phases.hpp"
#include "report/rate_lines.hpp"
#include "workloads/access.hpp"
#include "workloads/counted_operations.hpp"
#include "workloads/scratch_file_names.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

void single_access_phase(run_state& run, const report_sinks& sinks, const access_counts& counts) {
    sinks.line("Low writing and reading speeds:");
    sinks.empty_line();

    thread_streams& streams = run.single_streams;
    progress_counter& progress = run.progress[0];
    access_write_failures write_failures;
    run.status_line.begin_phase("small-access write", counts.accesses(), 1);
    const phase_figures write = time_phase(counts.accesses(), [&] {
        access_write(streams.access_output, scratch_file_name, counts, write_failures, progress);
    });
    run.status_line.end_phase();
    run.single.access_write = write.rate;

    report_rate_lines(sinks, write, " Secs. to Write.");

    access_read_failures read_failures;
    run.status_line.begin_phase("small-access read", counts.accesses(), 1);
    const phase_figures read = time_phase(counts.accesses(), [&] {
        access_read(streams.scratch_input, scratch_file_name, counts, read_failures, progress);
    });
    run.status_line.end_phase();
    run.single.access_read = read.rate;

    if (read_failures[access_read_failure::open]) {
        sinks.console_only("Unable to open file");
    }
    report_rate_lines(sinks, read, " Secs. to Read:");
    sinks.empty_line();

    close_counted(streams.scratch_input, read_failures[access_read_failure::close]);

    run.diagnostics.diagnose("small-access write", scratch_file_name, write_failures);
    run.diagnostics.diagnose("small-access read", scratch_file_name, read_failures);
}

}  // namespace strovane
