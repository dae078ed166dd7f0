#include "phases/single_rates.hpp"

namespace strovane {

double single_files_per_sec = 0.0;
double single_low_write_rate = 0.0;
double single_low_read_rate = 0.0;
double single_high_read_rate = 0.0;
double single_high_write_rate = 0.0;

}  // namespace strovane
