#include "app/run_process.hpp"

#include <cerrno>
#include <iostream>

#include "app/run_sequence.hpp"
#include "platform/standard_streams.hpp"
#include "report/failure_diagnostics.hpp"

namespace strovane {

int run_process(const run_counts& counts) {
    const missing_standard_streams missing = prepare_standard_streams();
    if (missing.output) {
        // The report still goes to the results file; the console's copy is lost.
        diagnose("standard output was closed at start, the console report is lost", EBADF);
    }
    return run_sequence(counts, std::cout, std::cin);
}

}  // namespace strovane
