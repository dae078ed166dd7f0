#include "phases/single_phases.hpp"
#include "workloads/handling.hpp"
#include "workloads/scratch_file_names.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

void single_handling_phase(run_state& run, const report_sinks& sinks, std::uint64_t iterations) {
    sinks.line("Power of Handling Files.");
    sinks.empty_line();

    thread_streams& streams = run.single_streams;
    progress_counter& progress = run.progress[0];
    handling_failures failures;
    run.status_line.begin_phase("file handling", iterations, 1);
    const phase_figures handling = time_phase(iterations, [&] {
        handling_rounds(streams.handling_output, streams.handling_input, scratch_file_name, iterations, failures,
                        progress);
    });
    run.status_line.end_phase();
    run.single.files_per_sec = handling.rate;

    sinks.line("The system spent: ", handling.seconds, " Secs.");
    // The results file has two blanks after "process".
    sinks.console_only("The system could process ", handling.rate, " Files/sec.");
    sinks.results_only("The system could process  ", handling.rate, " Files/sec.");
    sinks.empty_line();

    run.diagnostics.diagnose("file handling", scratch_file_name, failures);
}

}  // namespace strovane
