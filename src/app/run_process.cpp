#include "app/run_process.hpp"

#include <cerrno>
#include <iostream>

#include "app/run_sequence.hpp"
#include "platform/process.hpp"
#include "report/failure_diagnostics.hpp"

namespace strovane {

int run_process(const run_counts& counts) {
    const missing_standard_streams missing = prepare_standard_streams();
    // Names in any script (the results file's folder) reach a Windows
    // console as they are, and so does a diagnostic's.
    const console_text console;
    failure_diagnostics start_diagnostics(std::cerr);
    if (missing.output) {
        // The report still goes to the results file; the console's copy is
        // lost, and the run ends failed whatever else happens.
        start_diagnostics.diagnose("standard output was closed at start, the console report is lost", EBADF);
    }
    const int status = run_sequence(counts, std::cout, std::cerr, std::cin);
    return start_diagnostics.run_has_failed() ? 1 : status;
}

}  // namespace strovane
