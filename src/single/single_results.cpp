/*
 * Defines the single-thread tests' figures, a seconds and a rate variable per phase, as mutable
 * globals reading 0.0 until a test sets them.
 */
#include "single/single_results.hpp"

namespace strovane {

double single_handling_secs = 0.0;
double single_files_per_sec = 0.0;
double single_low_write_secs = 0.0;
double single_low_write_rate = 0.0;
double single_low_read_secs = 0.0;
double single_low_read_rate = 0.0;
double single_high_read_secs = 0.0;
double single_high_read_rate = 0.0;
double single_high_write_secs = 0.0;
double single_high_write_rate = 0.0;

}  // namespace strovane
