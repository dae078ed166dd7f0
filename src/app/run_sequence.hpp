#pragma once

#include <istream>
#include <ostream>

#include "workloads/work_counts.hpp"

namespace strovane {

// The whole run, from the thread count to the wait for Enter, with the given
// work (the program's own counts, or less in a test), console, stream for
// diagnostics (standard error) and input. Returns the exit status: 0 for a
// clean run, 1 when anything failed (the reasons are on `errors` by then).
int run_sequence(const run_counts& counts, std::ostream& console, std::ostream& errors, std::istream& input);

}  // namespace strovane
