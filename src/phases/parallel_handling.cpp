#include <omp.h>

#include "phases/parallel_phases.hpp"
#include "phases/section_work.hpp"
#include "phases/thread_sums.hpp"
#include "report/section_lines.hpp"

namespace strovane {

void parallel_handling_body(run_state& run, const report_sinks& sinks, const run_counts& counts) {
#pragma omp single
    {
        report_section_heading(sinks, layout::section::handling, true);
        run.status_line.begin_phase(layout::layout_of(layout::section::handling).team_label,
                                    section_work(layout::section::handling, run.single, counts), run.team_size);
    }

    const int thread_slot = omp_get_thread_num();
    thread_streams& streams = run.team_streams[thread_slot];
    progress_counter& progress = run.progress[thread_slot];
    handling_failures failures;
    char thread_scratch_file_name[thread_file_name_size];
    const phase_figures handling = time_measure(counts, layout::measure::handling, [&] {
        format_thread_file_name(thread_scratch_file_name, thread_slot, scratch_ending);
        handling_rounds(streams.handling.output, streams.handling.input, thread_scratch_file_name,
                        counts.handling_iterations, failures, progress);
    });
    thread_results& results = run.team_results[thread_slot];
    results.figures[layout::measure::handling] = handling;
    results.failures.of<layout::measure::handling>() = failures;

    report_thread_block(run, sinks, layout::section::handling, thread_slot);

    team_section_summary(run, sinks, layout::section::handling);
}

void diagnose_parallel_handling(run_state& run) {
    run.diagnostics.diagnose_team(layout::measure::handling, team_scratch_file_names,
                                  merge_thread_failures<layout::measure::handling>(run.team()));
}

}  // namespace strovane
