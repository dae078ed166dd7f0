#pragma once

#include <ostream>

namespace strovane {

// The three lines of one measured phase on one sink:
//   The system spent: <secs><time_suffix>
//   It was: <millions> Millions Accesses/sec.
//   Conventionally, it was: <megabytes> MB/sec.
void report_rate_lines(std::ostream& sink, double secs, double rate, const char* time_suffix);

}  // namespace strovane
