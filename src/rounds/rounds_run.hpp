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
// In a window of its own (`own_console`, started from Explorer), folders
// dropped on it are asked the question a user dropping disks means, and its
// page is written beside the first; what it does is shown where nothing
// was dropped. The caller waits for Enter before the window closes.
int run_rounds(const std::vector<std::string>& arguments, std::ostream& console, std::ostream& errors,
               bool own_console = false);

}  // namespace strovane::rounds
