/*
 * Times repeated creation, opening, closing and deletion of the scratch file, and reports the
 * seconds and files per second to both sinks. The loop itself is handling_rounds, which closes
 * both streams in each round, so nothing is left to close here.
 */
#include "driver/process_streams.hpp"
#include "platform/monotonic_clock.hpp"
#include "report/report_line.hpp"
#include "single/handling_rounds.hpp"
#include "single/single_results.hpp"
#include "single/single_tests.hpp"

namespace strovane {

void single_handling_test(std::ostream& console, std::ostream& results, std::uint64_t iterations) {
    report_line(console, "Power of Handling Files.");
    empty_line(console);
    report_line(results, "Power of Handling Files.");
    empty_line(results);

    handling_failures failures;
    // Kept outside the two clock readings, as is the end of the phase, so the time covers the
    // rounds alone.
    begin_progress_phase("file handling", iterations, 1);
    const double start = monotonic_seconds();
    handling_rounds(handling_output_stream, handling_input_stream, scratch_file_name, iterations, failures,
                    thread_progress(0));
    const double end = monotonic_seconds();
    end_progress_phase();
    single_handling_secs = end - start;
    // A round counts as one file although it opens the file twice: 1000 rounds in 2 s give 500
    // files a second.
    single_files_per_sec = static_cast<double>(iterations) / single_handling_secs;

    report_line(console, "The system spent: ", single_handling_secs, " Secs.");
    report_line(console, "The system could process ", single_files_per_sec, " Files/sec.");
    empty_line(console);
    report_line(results, "The system spent: ", single_handling_secs, " Secs.");
    report_line(results, "The system could process  ", single_files_per_sec, " Files/sec.");
    empty_line(results);

    diagnose_handling("file handling", scratch_file_name, failures);
}

}  // namespace strovane
