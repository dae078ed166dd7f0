#include "phases/thread_sums.hpp"

namespace strovane {

double sum_thread_rates(phase_figures thread_results::*phase) {
    double total = 0.0;
    for_each_team_slot([&](const thread_results& results) { total += (results.*phase).rate; });
    return total;
}

}  // namespace strovane
