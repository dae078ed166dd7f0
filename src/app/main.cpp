#include <cerrno>

#include "app/run_sequence.hpp"
#include "platform/standard_streams.hpp"
#include "report/failure_diagnostics.hpp"

// Arguments, if any, change nothing: a run is always the same work.
int main() {
    const strovane::missing_standard_streams missing = strovane::prepare_standard_streams();
    if (missing.output) {
        // The report still goes to the results file; the console's copy is lost.
        strovane::diagnose("standard output was closed at start, the console report is lost", EBADF);
    }
    return strovane::run_sequence();
}
