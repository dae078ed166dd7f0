#include <omp.h>

#include "phases/parallel_tests.hpp"
#include "phases/process_streams.hpp"
#include "phases/single_rates.hpp"
#include "phases/thread_results.hpp"
#include "phases/thread_sums.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/progress_line.hpp"

namespace strovane {

void parallel_handling_body(const report_sinks& sinks, std::uint64_t iterations) {
#pragma omp single
    {
        report_parallel_heading(sinks, "Power of Handling Files.");
        begin_progress_phase("parallel file handling", iterations, omp_get_num_threads());
    }

    const int thread_slot = omp_get_thread_num();
    handling_failures failures;
    char thread_scratch_file_name[thread_file_name_size];
    const phase_figures handling = time_phase(iterations, [&] {
        format_thread_scratch_file_name(thread_scratch_file_name, thread_slot);
        handling_rounds(handling_out_streams[thread_slot], handling_in_streams[thread_slot], thread_scratch_file_name,
                        iterations, failures, thread_progress(thread_slot));
    });
    team_results[thread_slot].handling = handling;
    team_results[thread_slot].failures.handling = failures;

#pragma omp critical
    {
        sinks.line("Thread:", thread_slot, " ", "The system spent: ", handling.seconds, " Secs.");
        sinks.line("Thread:", thread_slot, " ", "The system could process ", handling.rate, " Files/sec.");
    }
}

double parallel_handling_summary(const report_sinks& sinks) {
    end_progress_phase();
    const double total_handling_rate = sum_thread_rates(&thread_results::handling);
    sinks.empty_line();
    sinks.empty_line();
    sinks.line("Overall, The system could process: ", total_handling_rate, " Files/sec.");
    sinks.line("Multi-Thread Improvements: ", total_handling_rate / single_files_per_sec, " times.");
    sinks.empty_line();
    return total_handling_rate;
}

void diagnose_parallel_handling() {
    diagnose("parallel file handling", team_scratch_file_names, merge_thread_failures(&thread_failures::handling));
}

}  // namespace strovane
