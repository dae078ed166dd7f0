#include "phases/thread_sums.hpp"

namespace strovane {

double sum_thread_rates(std::span<const thread_results> team, phase_figures thread_results::*phase) {
    double total = 0.0;
    for (const thread_results& results : team) {
        total += (results.*phase).rate;
    }
    return total;
}

}  // namespace strovane
