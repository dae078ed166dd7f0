#include "app/run_sequence.hpp"

#include <omp.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "app/results_location.hpp"
#include "io/results_file.hpp"
#include "phases/parallel_phases.hpp"
#include "phases/run_state.hpp"
#include "phases/single_phases.hpp"
#include "platform/process.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"
#include "report/report_sinks.hpp"
#include "report/run_frame.hpp"

namespace strovane {
namespace {

void diagnose_results_file(failure_diagnostics& diagnostics, const report_sink& results,
                           const char* results_file_name) {
    int error = 0;
    if (results.failure(error)) {
        diagnostics.diagnose(std::string("cannot write the results file ") + results_file_name, error);
    }
}

}  // namespace

int run_sequence(const run_counts& counts, std::ostream& console, std::ostream& errors, std::istream& input) {
    const std::unique_ptr<char, decltype(&std::free)> working_directory(take_working_directory(), &std::free);
    // The team is the program's own choice: OMP_DYNAMIC in the environment
    // could shrink it below what the header says. A thread limit
    // (OMP_THREAD_LIMIT) still caps it; the header and the sums then show
    // the team that really runs.
    omp_set_dynamic(0);
    const auto run = std::make_unique<run_state>(counts.threads > 0 ? counts.threads : processor_team_size(), errors);
    omp_set_num_threads(run->team_size);
    report_sink console_sink(console);
    if (system_file::is_terminal(system_file::standard_error)) {
        run->status_line.start(system_file::standard_error, console_sink);
    }

    char time_stamp[name_buffer_size];
    char results_file_name[name_buffer_size];
    build_results_file_name(local_start_time(), time_stamp, results_file_name);

    results_file results_stream;
    const bool results_opened = open_free_results_file(results_stream, results_file_name);
    if (!results_opened && errno == EEXIST) {
        run->diagnostics.diagnose(std::string("found no free name for the results file: ") + results_file_name +
                                      " and its copies up to (" + std::to_string(last_results_copy) +
                                      ") are all taken; no results file was saved",
                                  EEXIST);
    } else if (!results_opened) {
        run->diagnostics.diagnose(std::string("cannot create the results file ") + results_file_name, errno);
    }

    report_sink results_sink(results_stream);
    const report_sinks sinks{console_sink, results_sink};
    report_opening(sinks, run->team_size);

    single_handling_phase(*run, sinks, counts);
    single_access_phase(*run, sinks, counts);
    single_bulk_phase(*run, sinks, counts);

#pragma omp parallel
    parallel_handling_body(*run, sinks, counts);
    diagnose_parallel_handling(*run);

#pragma omp parallel
    parallel_speed_body(*run, sinks, counts);
    diagnose_parallel_access(*run);
    diagnose_parallel_bulk(*run);
    run->status_line.stop();

    if (results_opened) {
        diagnose_results_file(run->diagnostics, results_sink, results_file_name);
        const bool written = results_stream.good();
        results_stream.close();
        if (written && results_stream.fail()) {
            run->diagnostics.diagnose(std::string("cannot close the results file ") + results_file_name, errno);
        }
    }

    report_closing(sinks, terminal_safe(results_path(working_directory.get(), results_file_name)).c_str());

    input.get();

    int console_error = 0;
    if (console_sink.failure(console_error)) {
        run->diagnostics.diagnose("cannot write standard output", console_error);
    }
    return run->diagnostics.run_has_failed() ? 1 : 0;
}

}  // namespace strovane
