#include "phases/process_streams.hpp"
#include "phases/single_rates.hpp"
#include "phases/single_tests.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/progress_line.hpp"
#include "workloads/handling.hpp"
#include "workloads/phase_timer.hpp"

namespace strovane {

void single_handling_test(const report_sinks& sinks, std::uint64_t iterations) {
    sinks.line("Power of Handling Files.");
    sinks.empty_line();

    handling_failures failures;
    begin_progress_phase("file handling", iterations, 1);
    const phase_figures handling = time_phase(iterations, [&] {
        handling_rounds(handling_output_stream, handling_input_stream, scratch_file_name, iterations, failures,
                        thread_progress(0));
    });
    end_progress_phase();
    single_files_per_sec = handling.rate;

    sinks.line("The system spent: ", handling.seconds, " Secs.");
    // The results file has two blanks after "process".
    sinks.console_only("The system could process ", handling.rate, " Files/sec.");
    sinks.results_only("The system could process  ", handling.rate, " Files/sec.");
    sinks.empty_line();

    diagnose("file handling", scratch_file_name, failures);
}

}  // namespace strovane
