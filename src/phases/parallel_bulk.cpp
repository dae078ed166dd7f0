#include <omp.h>

#include "phases/parallel_phases.hpp"
#include "phases/thread_sums.hpp"
#include "report/section_lines.hpp"
#include "workloads/counted_operations.hpp"

namespace strovane {

void parallel_bulk_body(run_state& run, const report_sinks& sinks, const run_counts& all,
                        const char* thread_scratch_file_name) {
#pragma omp single
    report_section_heading(sinks, layout::section::bulk, true);

    const int thread_slot = omp_get_thread_num();
    thread_streams& streams = run.team_streams[thread_slot];

    bulk_buffer thread_bulk_buffer;
    bulk_read_failures read_failures;
    std::int64_t bytes_read = 0;
    const phase_figures read = time_measure(all, layout::measure::bulk_read, [&] {
        bytes_read = bulk_read(streams.access.input, thread_scratch_file_name, thread_bulk_buffer, read_failures);
    });

    bulk_write_failures write_failures;
    char thread_bulk_copy_file_name[thread_file_name_size];
    const phase_figures write = time_measure(all, layout::measure::bulk_write, [&] {
        format_thread_file_name(thread_bulk_copy_file_name, thread_slot, bulk_copy_ending);
        bulk_write(streams.bulk.output, thread_bulk_copy_file_name, thread_bulk_buffer.get(), bytes_read,
                   write_failures);
    });
    thread_bulk_buffer.reset();
    thread_results& results = run.team_results[thread_slot];
    results.figures[layout::measure::bulk_read] = read;
    results.figures[layout::measure::bulk_write] = write;

    report_thread_block(run, sinks, layout::section::bulk, thread_slot);

    // The thread's streams are closed here, before the run's exit status is
    // decided: a close can fail (a delayed write error, a quota, a network
    // file system), and that is told like any other failure.
    thread_failures& failures = results.failures;
    close_counted(streams.access.input, read_failures[bulk_read_failure::close]);
    close_counted(streams.bulk.output, write_failures[bulk_write_failure::close]);
    close_counted(streams.access.output, failures.of<layout::measure::access_write>()[access_write_failure::close]);
    failures.of<layout::measure::bulk_read>() = read_failures;
    failures.of<layout::measure::bulk_write>() = write_failures;

    team_section_summary(run, sinks, layout::section::bulk);
}

void diagnose_parallel_bulk(run_state& run) {
    run.diagnostics.diagnose_team(layout::measure::bulk_read, team_scratch_file_names,
                                  merge_thread_failures<layout::measure::bulk_read>(run.team()));
    run.diagnostics.diagnose_team(layout::measure::bulk_write, team_copy_file_names,
                                  merge_thread_failures<layout::measure::bulk_write>(run.team()));
}

// The speed tests of a team: the small accesses, then the bulk copy, in one
// region.
void parallel_speed_body(run_state& run, const report_sinks& sinks, const run_counts& counts) {
    char thread_scratch_file_name[thread_file_name_size];
    parallel_access_body(run, sinks, counts, thread_scratch_file_name);
    parallel_bulk_body(run, sinks, counts, thread_scratch_file_name);
}

}  // namespace strovane
