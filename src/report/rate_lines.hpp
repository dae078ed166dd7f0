#pragma once

#include "report/report_sinks.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

// The three lines of one measured phase, on both sinks:
//   The system spent: <seconds><time_suffix>
//   It was: <millions> Millions Accesses/sec.
//   Conventionally, it was: <megabytes> MB/sec.
void report_rate_lines(const report_sinks& sinks, const phase_figures& phase, const char* time_suffix);

}  // namespace strovane
