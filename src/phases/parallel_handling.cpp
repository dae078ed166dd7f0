#include <omp.h>

#include "phases/parallel_phases.hpp"
#include "phases/thread_sums.hpp"

namespace strovane {

void parallel_handling_body(run_state& run, const report_sinks& sinks, std::uint64_t iterations) {
#pragma omp single
    {
        report_parallel_heading(sinks, "Power of Handling Files.");
        run.status_line.begin_phase("parallel file handling", iterations, run.team_size);
    }

    const int thread_slot = omp_get_thread_num();
    thread_streams& streams = run.team_streams[thread_slot];
    progress_counter& progress = run.progress[thread_slot];
    handling_failures failures;
    char thread_scratch_file_name[thread_file_name_size];
    const phase_figures handling = time_phase(iterations, [&] {
        format_thread_scratch_file_name(thread_scratch_file_name, thread_slot);
        handling_rounds(streams.handling_output, streams.handling_input, thread_scratch_file_name, iterations, failures,
                        progress);
    });
    run.team_results[thread_slot].handling = handling;
    run.team_results[thread_slot].failures.handling = failures;

#pragma omp critical
    {
        sinks.line("Thread:", thread_slot, " ", "The system spent: ", handling.seconds, " Secs.");
        sinks.line("Thread:", thread_slot, " ", "The system could process ", handling.rate, " Files/sec.");
    }
}

double parallel_handling_summary(run_state& run, const report_sinks& sinks) {
    run.status_line.end_phase();
    const double total_handling_rate = sum_thread_rates(run.team(), &thread_results::handling);
    sinks.empty_line();
    sinks.empty_line();
    sinks.line("Overall, The system could process: ", total_handling_rate, " Files/sec.");
    sinks.line("Multi-Thread Improvements: ", total_handling_rate / run.single.files_per_sec, " times.");
    sinks.empty_line();
    return total_handling_rate;
}

void diagnose_parallel_handling(run_state& run) {
    run.diagnostics.diagnose("parallel file handling", team_scratch_file_names,
                             merge_thread_failures(run.team(), &thread_failures::handling));
}

}  // namespace strovane
