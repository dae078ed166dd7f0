#pragma once

namespace strovane {

// Set once per run by the single-thread tests; the team summaries divide
// their totals by them.
extern double single_files_per_sec;
extern double single_low_write_rate;
extern double single_low_read_rate;
extern double single_high_read_rate;
extern double single_high_write_rate;

}  // namespace strovane
