#include "report/sink_failures.hpp"

namespace strovane {
namespace {

// The stream's own words (iword) that hold its record: whether it failed,
// and the reason.
struct failure_words {
    int failed = std::ios_base::xalloc();
    int error = std::ios_base::xalloc();
};

const failure_words& words() {
    static const failure_words indexes;
    return indexes;
}

}  // namespace

void note_sink_failure(std::ostream& sink, int error) {
    // A team's lines are written one thread at a time (a single construct,
    // the region's critical section, the master between barriers); the lock
    // keeps the record whole should that ever change, and is taken only
    // after a failure.
#pragma omp critical(strovane_sink_failures)
    {
        long& failed = sink.iword(words().failed);
        if (failed == 0) {
            failed = 1;
            sink.iword(words().error) = error;
        }
    }
}

bool sink_failure(std::ostream& sink, int& error) {
    if (sink.iword(words().failed) == 0) {
        return false;
    }
    error = static_cast<int>(sink.iword(words().error));
    return true;
}

}  // namespace strovane
