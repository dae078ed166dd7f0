/*
 * Folds the team's rates into one total per measure: two threads at 2.0 and 3.0 give 5.0, and an
 * empty team returns the totals as constructed.
 */
#include "phases/thread_sums.hpp"

namespace strovane {

measured_rates sum_thread_rates(std::span<const thread_results> team) {
    measured_rates totals;
    for (const thread_results& results : team) {
        for (int index = 0; index < layout::measure_count; ++index) {
            totals.values[index] += results.figures.values[index].rate;
        }
    }
    return totals;
}

}  // namespace strovane
