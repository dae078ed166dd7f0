#pragma once

#include "workloads/work_counts.hpp"

namespace strovane {

// The process from its first step: the standard streams made safe to use
// (a closed one told), then the run sequence with `counts` on the console
// and standard input. Returns the exit status.
int run_process(const run_counts& counts);

}  // namespace strovane
