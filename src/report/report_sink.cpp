#include "report/report_sink.hpp"

namespace strovane {

void report_sink::note_failure(int error) noexcept {
    // A team's lines are written one thread at a time (a single construct,
    // the region's critical section, the master between barriers); the lock
    // keeps the record whole should that ever change, and is taken only
    // after a failure.
#pragma omp critical(strovane_sink_failures)
    {
        if (!failed_) {
            failed_ = true;
            error_ = error;
        }
    }
}

bool report_sink::failure(int& error) const noexcept {
    if (!failed_) {
        return false;
    }
    error = error_;
    return true;
}

}  // namespace strovane
