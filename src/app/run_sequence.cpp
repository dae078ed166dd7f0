#include "app/run_sequence.hpp"

#include <omp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "app/results_location.hpp"
#include "io/results_file.hpp"
#include "phases/parallel_tests.hpp"
#include "phases/process_streams.hpp"
#include "phases/single_tests.hpp"
#include "phases/team_size.hpp"
#include "platform/console_code_page.hpp"
#include "platform/system_file.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/progress_line.hpp"
#include "report/report_sinks.hpp"

namespace strovane {
namespace {

std::int32_t thread_count = 0;

void report_header(const report_sinks& sinks) {
    // The console gets the copyright, the support address and more space.
    sinks.console_only();
    sinks.line("Quarnel :: Pellorin Benchmark Strovane for Windows on Mac Mx system 2023.03.06.");
    sinks.console_only("Copyright (C) 2023-2026 The Strovane developers. All rights reserved.");
    sinks.console_only("For Support: ", "strovane-support@example.com");
    sinks.console_only();
    sinks.console_only();
    sinks.empty_line();
    sinks.line("Thread(s): ", thread_count);
    sinks.empty_line();
}

void diagnose_results_file(results_file& results_stream, const char* results_file_name) {
    int error = 0;
    if (sink_failure(results_stream, error)) {
        diagnose(std::string("cannot write the results file ") + results_file_name, error);
    }
}

}  // namespace

int run_sequence(const run_counts& counts, std::ostream& console, std::istream& input) {
    const utf8_console console_code_page;
    // The team is the program's own choice: OMP_DYNAMIC in the environment
    // could shrink it below what the header says. A thread limit
    // (OMP_THREAD_LIMIT) still caps it; the header and the sums then show
    // the team that really runs.
    omp_set_dynamic(0);
    thread_count = counts.threads > 0 ? counts.threads
                                      : team_size(std::min(omp_get_num_procs(), omp_get_thread_limit()));
    omp_set_num_threads(thread_count);
    if (system_file::is_terminal(system_file::standard_error)) {
        start_progress_line(system_file::standard_error);
    }

    char time_stamp[name_buffer_size];
    char results_file_name[name_buffer_size];
    build_results_file_name(local_start_time(), time_stamp, results_file_name);

    results_file results_stream;
    const bool results_opened = open_free_results_file(results_stream, results_file_name);
    if (!results_opened) {
        diagnose(std::string("cannot create the results file ") + results_file_name, errno);
    }

    const report_sinks sinks{console, results_stream};
    report_header(sinks);
    sinks.line("Force to be single thread.");
    sinks.empty_line();

    single_handling_test(sinks, counts.handling_iterations);
    single_access_test(sinks, counts.access);
    single_bulk_test(sinks, counts.bulk_bytes);

#pragma omp parallel
    parallel_handling_body(sinks, counts.handling_iterations);
    parallel_handling_summary(sinks);
    diagnose_parallel_handling();

#pragma omp parallel
    parallel_speed_body(sinks, counts.access, counts.bulk_bytes);
    diagnose_parallel_access();
    parallel_bulk_summary(sinks);
    diagnose_parallel_bulk();
    stop_progress_line();

    if (results_opened) {
        diagnose_results_file(results_stream, results_file_name);
        const bool written = results_stream.good();
        results_stream.close();
        if (written && results_stream.fail()) {
            diagnose(std::string("cannot close the results file ") + results_file_name, errno);
        }
    }

    // The closing lines are the console's alone.
    sinks.console_only("Results have been saved in a file and you can find it at: ",
                       printable(results_path(working_directory, results_file_name)).c_str());
    sinks.console_only();
    sinks.console_only();
    sinks.console_only("Press Enter to Exit.");

    input.get();

    int console_error = 0;
    if (sink_failure(console, console_error)) {
        diagnose("cannot write standard output", console_error);
    }
    return run_has_failed() ? 1 : 0;
}

}  // namespace strovane
