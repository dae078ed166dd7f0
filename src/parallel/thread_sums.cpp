#include "parallel/thread_sums.hpp"

namespace strovane {

double sum_thread_rates(const double (&table)[max_thread_slots]) {
    double total = 0.0;
    for (int slot = 0; slot < omp_get_max_threads() && slot < max_thread_slots; ++slot) {
        total += table[slot];
    }
    return total;
}

}  // namespace strovane
