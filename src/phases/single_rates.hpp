#pragma once

namespace strovane {

// The rates of the single-thread phases, set once per run; the team
// summaries divide their totals by them.
struct single_rates {
    double files_per_sec = 0.0;
    double access_write = 0.0;
    double access_read = 0.0;
    double bulk_read = 0.0;
    double bulk_write = 0.0;
};

}  // namespace strovane
