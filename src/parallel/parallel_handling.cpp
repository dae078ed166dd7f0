/*
 * Times rounds of file handling on all threads of a team at once, each on its own scratch file.
 * The body runs inside a parallel region and leaves each thread's time, rate and failures in its
 * slot. The summary, which ends the progress phase the body began, and the diagnosis both read all
 * the slots, so they belong after the team has finished.
 */
#include <omp.h>

#include "parallel/parallel_report_lines.hpp"
#include "parallel/parallel_tests.hpp"
#include "parallel/thread_file_names.hpp"
#include "parallel/thread_sums.hpp"
#include "parallel/thread_tables.hpp"
#include "platform/monotonic_clock.hpp"
#include "report/report_line.hpp"
#include "single/single_results.hpp"

namespace strovane {

void parallel_handling_body(std::ostream& console, std::ostream& results, std::uint64_t iterations) {
#pragma omp single
    {
        report_parallel_heading(console, results, "Power of Handling Files.");
        // The phase is begun once for the team, with the rounds of one thread and the team's size;
        // the barrier ending the single construct keeps threads from counting before it has begun.
        begin_progress_phase("parallel file handling", iterations, omp_get_num_threads());
    }

    const int n = omp_get_thread_num();
    // Failures are counted in a local and copied to the thread's slot after the timing, so no lock
    // is needed.
    handling_failures failures;
    thread_handling_start[n] = monotonic_seconds();
    char thread_scratch_file_name[thread_file_name_size];
    format_thread_scratch_file_name(thread_scratch_file_name, n);
    handling_rounds(handling_out_streams[n], handling_in_streams[n], thread_scratch_file_name, iterations, failures,
                    thread_progress(n));
    thread_handling_end[n] = monotonic_seconds();
    thread_handling_secs[n] = thread_handling_end[n] - thread_handling_start[n];
    // For example, 1,000 rounds in 0.5 seconds give 2,000 files per second.
    thread_handling_rate[n] = static_cast<double>(iterations) / thread_handling_secs[n];
    thread_handling_failures[n] = failures;

#pragma omp critical
    {
        // One critical section covers both sinks, so a thread's two lines stay together on each.
        report_line(console, "Thread:", n, " ", "The system spent: ", thread_handling_secs[n], " Secs.");
        report_line(console, "Thread:", n, " ", "The system could process ", thread_handling_rate[n], " Files/sec.");
        report_line(results, "Thread:", n, " ", "The system spent: ", thread_handling_secs[n], " Secs.");
        report_line(results, "Thread:", n, " ", "The system could process ", thread_handling_rate[n], " Files/sec.");
    }
}

void parallel_handling_summary(std::ostream& console, std::ostream& results) {
    end_progress_phase();
    total_handling_rate = sum_thread_rates(thread_handling_rate);
    empty_line(console);
    empty_line(console);
    report_line(console, "Overall, The system could process: ", total_handling_rate, " Files/sec.");
    empty_line(results);
    empty_line(results);
    report_line(results, "Overall, The system could process: ", total_handling_rate, " Files/sec.");
    // Four threads at 1,500 files per second make a total of 6,000; against 2,000 on one thread
    // that is 3 times.
    report_line(console, "Multi-Thread Improvements: ", total_handling_rate / single_files_per_sec, " times.");
    report_line(results, "Multi-Thread Improvements: ", total_handling_rate / single_files_per_sec, " times.");
    empty_line(console);
    empty_line(results);
}

void diagnose_parallel_handling() {
    diagnose_handling("parallel file handling", team_scratch_file_names, merge_thread_failures(thread_handling_failures));
}

}  // namespace strovane
