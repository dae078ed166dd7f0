#include "report/sink_failures.hpp"

namespace strovane {
namespace {

struct failed_sink {
    const std::ostream* sink = nullptr;
    int error = 0;
};

// The console and the results file are the only sinks of a run; tests may
// add a few string streams of their own.
failed_sink failed_sinks[8];

}  // namespace

void note_sink_failure(const std::ostream& sink, int error) {
    // Threads can fail the console at once ("Unable to open file" is written
    // outside any other lock); this path is taken only after a failure.
#pragma omp critical(strovane_sink_failures)
    {
        for (failed_sink& entry : failed_sinks) {
            if (entry.sink == &sink) {
                break;
            }
            if (entry.sink == nullptr) {
                entry.sink = &sink;
                entry.error = error;
                break;
            }
        }
    }
}

bool sink_failure(const std::ostream& sink, int& error) {
    for (const failed_sink& entry : failed_sinks) {
        if (entry.sink == &sink) {
            error = entry.error;
            return true;
        }
    }
    return false;
}

}  // namespace strovane
