#include <omp.h>

#include "phases/parallel_phases.hpp"
#include "phases/section_work.hpp"
#include "phases/thread_sums.hpp"
#include "report/section_lines.hpp"
#include "workloads/counted_operations.hpp"

namespace strovane {

void parallel_access_body(run_state& run, const report_sinks& sinks, const run_counts& all,
                          char (&thread_scratch_file_name)[thread_file_name_size]) {
    const access_counts& counts = all.access;
#pragma omp single
    {
        report_section_heading(sinks, layout::section::access, true);
        run.status_line.begin_phase(layout::layout_of(layout::section::access).team_label,
                                    section_work(layout::section::access, run.single, all), run.team_size);
    }

    const int thread_slot = omp_get_thread_num();
    thread_streams& streams = run.team_streams[thread_slot];
    progress_counter& progress = run.progress[thread_slot];

    access_write_failures write_failures;
    const phase_figures write = time_measure(all, layout::measure::access_write, [&] {
        format_thread_file_name(thread_scratch_file_name, thread_slot, scratch_ending);
        access_write(streams.access.output, thread_scratch_file_name, counts, write_failures, progress);
    });

    access_read_failures read_failures;
    const phase_figures read = time_measure(all, layout::measure::access_read, [&] {
        access_read(streams.access.input, thread_scratch_file_name, counts, read_failures, progress);
    });
    thread_results& results = run.team_results[thread_slot];
    results.figures[layout::measure::access_write] = write;
    results.figures[layout::measure::access_read] = read;

    report_thread_block(run, sinks, layout::section::access, thread_slot,
                        static_cast<bool>(read_failures[access_read_failure::open]));

    close_counted(streams.access.input, read_failures[access_read_failure::close]);
    results.failures.of<layout::measure::access_write>() = write_failures;
    results.failures.of<layout::measure::access_read>() = read_failures;

    team_section_summary(run, sinks, layout::section::access);
}

void diagnose_parallel_access(run_state& run) {
    run.diagnostics.diagnose_team(layout::measure::access_write, team_scratch_file_names,
                                  merge_thread_failures<layout::measure::access_write>(run.team()));
    run.diagnostics.diagnose_team(layout::measure::access_read, team_scratch_file_names,
                                  merge_thread_failures<layout::measure::access_read>(run.team()));
}

}  // namespace strovane
