#pragma once

namespace strovane {

// The rates of the single-thread tests, set once per run; the team
// summaries divide their totals by them.
struct single_rates {
    double files_per_sec = 0.0;
    double low_write = 0.0;
    double low_read = 0.0;
    double high_read = 0.0;
    double high_write = 0.0;
};

}  // namespace strovane
