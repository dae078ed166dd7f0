#pragma once

#include "report/report_sinks.hpp"

namespace strovane {

// The lines that open a run's report, up to its first section: the
// program's line, the team's size and the single-thread part's line. The
// console gets the copyright, the support address and more space.
void report_opening(const report_sinks& sinks, int team_size);

// The console's closing lines: where the results file is (`shown_path`,
// made safe for a terminal) and the prompt to end.
void report_closing(const report_sinks& sinks, const char* shown_path);

}  // namespace strovane
