#include "phases/thread_sums.hpp"

namespace strovane {

double sum_thread_rates(phase_figures thread_results::*phase) {
    double total = 0.0;
    for (int thread_slot = 0; thread_slot < omp_get_max_threads() && thread_slot < max_thread_slots; ++thread_slot) {
        total += (team_results[thread_slot].*phase).rate;
    }
    return total;
}

}  // namespace strovane
