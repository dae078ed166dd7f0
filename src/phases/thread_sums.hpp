#pragma once

#include <omp.h>

#include "phases/thread_results.hpp"

namespace strovane {

// `add(results)` for each thread of the team in thread order, while the
// index stays below omp_get_max_threads(), which is asked again before every
// addition. Entries of threads that did not run are zero and add nothing.
template <typename Add>
void for_each_team_slot(Add&& add) {
    for (int thread_slot = 0; thread_slot < omp_get_max_threads() && thread_slot < max_thread_slots; ++thread_slot) {
        add(team_results[thread_slot]);
    }
}

// The team's rates of one phase, added up.
double sum_thread_rates(phase_figures thread_results::*phase);

// The failures of the team's threads in one workload, merged.
template <typename Failures>
Failures merge_thread_failures(Failures thread_failures::*workload) {
    Failures merged;
    for_each_team_slot([&](const thread_results& results) { merged.merge(results.failures.*workload); });
    return merged;
}

}  // namespace strovane
