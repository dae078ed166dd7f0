#include <omp.h>

#include <cmath>

#include "phases/parallel_phases.hpp"
#include "phases/thread_sums.hpp"
#include "report/section_lines.hpp"
#include "workloads/counted_operations.hpp"

namespace strovane {
namespace {

// Each thread's count runs on from one of the section's measures into the
// next, in the team's order; each part costs what one unit of it took on
// one thread earlier in the run, or all the same where that run has no
// figure to tell for every part (a measure of the team alone has none).
phase_work access_work(const measured_figures& single, const run_counts& counts) {
    const layout::section_layout& section = layout::layout_of(layout::section::access);
    const auto cost_per_unit = [](const phase_figures& figures) {
        const double cost = figures.count > 0 ? figures.seconds / static_cast<double>(figures.count) : 0.0;
        return std::isfinite(cost) && cost > 0.0 ? cost : 0.0;
    };
    bool measured = true;
    for (int at = 0; at < section.team_measures; ++at) {
        measured = measured && cost_per_unit(single[section.team_order[at]]) > 0.0;
    }
    phase_work work;
    for (int at = 0; at < section.team_measures; ++at) {
        const layout::measure which = section.team_order[at];
        // A section holds no more measures than the work has parts.
        static_cast<void>(work.add({count_of(counts, which), measured ? cost_per_unit(single[which]) : 1.0}));
    }
    return work;
}

}  // namespace

void parallel_access_body(run_state& run, const report_sinks& sinks, const run_counts& all,
                          char (&thread_scratch_file_name)[thread_file_name_size]) {
    const access_counts& counts = all.access;
#pragma omp single
    {
        report_section_heading(sinks, layout::section::access, true);
        run.status_line.begin_phase(layout::layout_of(layout::section::access).team_label, access_work(run.single, all),
                                    run.team_size);
    }

    const int thread_slot = omp_get_thread_num();
    thread_streams& streams = run.team_streams[thread_slot];
    progress_counter& progress = run.progress[thread_slot];

    access_write_failures write_failures;
    const phase_figures write = time_phase(counts.accesses(), [&] {
        format_thread_scratch_file_name(thread_scratch_file_name, thread_slot);
        access_write(streams.access_output, thread_scratch_file_name, counts, write_failures, progress);
    });

    access_read_failures read_failures;
    const phase_figures read = time_phase(counts.accesses(), [&] {
        access_read(streams.scratch_input, thread_scratch_file_name, counts, read_failures, progress);
    });
    thread_results& results = run.team_results[thread_slot];
    results.figures[layout::measure::access_write] = write;
    results.figures[layout::measure::access_read] = read;

    report_thread_block(run, sinks, layout::section::access, thread_slot,
                        static_cast<bool>(read_failures[access_read_failure::open]));

    close_counted(streams.scratch_input, read_failures[access_read_failure::close]);
    results.failures.access_write = write_failures;
    results.failures.access_read = read_failures;

    team_section_summary(run, sinks, layout::section::access);
}

void diagnose_parallel_access(run_state& run) {
    run.diagnostics.diagnose_team(layout::measure::access_write, team_scratch_file_names,
                                  merge_thread_failures(run.team(), &thread_failures::access_write));
    run.diagnostics.diagnose_team(layout::measure::access_read, team_scratch_file_names,
                                  merge_thread_failures(run.team(), &thread_failures::access_read));
}

}  // namespace strovane
