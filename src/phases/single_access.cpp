#include "phases/single_phase.hpp"
#include "phases/single_phases.hpp"
#include "report/section_lines.hpp"
#include "workloads/access.hpp"
#include "workloads/counted_operations.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {

void single_access_phase(run_state& run, const report_sinks& sinks, const run_counts& counts) {
    report_section_heading(sinks, layout::section::access, false);

    thread_streams& streams = run.single_streams;
    progress_counter& progress = run.progress[0];
    access_write_failures write_failures;
    const phase_figures& write = time_single_phase(
        run, layout::measure::access_write, progress_shown::yes, counts,
        [&] { access_write(streams.access.output, scratch_file_name, counts.access, write_failures, progress); });
    report_single_phase(sinks, layout::measure::access_write, write);

    access_read_failures read_failures;
    const phase_figures& read = time_single_phase(run, layout::measure::access_read, progress_shown::yes, counts, [&] {
        access_read(streams.access.input, scratch_file_name, counts.access, read_failures, progress);
    });
    report_single_phase(sinks, layout::measure::access_read, read,
                        static_cast<bool>(read_failures[access_read_failure::open]));

    close_counted(streams.access.input, read_failures[access_read_failure::close]);

    run.diagnostics.diagnose(layout::measure::access_write, scratch_file_name, write_failures);
    run.diagnostics.diagnose(layout::measure::access_read, scratch_file_name, read_failures);
}

}  // namespace strovane
