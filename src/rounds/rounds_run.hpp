#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace strovane::rounds {

// The whole of strovane-rounds from its command line (the program's name
// first): the folders checked, the rounds run, each run's failure told as it
// happens, the runs of the rounds that finished compared and written as
// strovane-compare does. An interrupt ends the run in progress and the
// rounds; what finished is still compared. Returns the exit status: 0, 1
// where a run failed, 2 for input refused, the system's interrupted status;
// an interrupt is told before failed runs, failed runs before the
// comparison's own status.
int run_rounds(const std::vector<std::string>& arguments, std::ostream& console, std::ostream& errors);

}  // namespace strovane::rounds
