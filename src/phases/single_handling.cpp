#include "phases/single_phase.hpp"
#include "phases/single_phases.hpp"
#include "report/section_lines.hpp"
#include "workloads/handling.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {

void single_handling_phase(run_state& run, const report_sinks& sinks, const run_counts& counts) {
    report_section_heading(sinks, layout::section::handling, false);

    thread_streams& streams = run.single_streams;
    progress_counter& progress = run.progress[0];
    handling_failures failures;
    const phase_figures& handling = time_single_phase(run, layout::measure::handling, progress_shown::yes, counts, [&] {
        handling_rounds(streams.handling.output, streams.handling.input, scratch_file_name, counts.handling_iterations,
                        failures, progress);
    });
    report_single_phase(sinks, layout::measure::handling, handling);

    run.diagnostics.diagnose(layout::measure::handling, scratch_file_name, failures);
}

}  // namespace strovane
