#pragma once

#include <omp.h>

#include "phases/thread_results.hpp"

namespace strovane {

// The team's rates of one phase, added in thread order while the index stays
// below omp_get_max_threads(), which is asked again before every addition.
// Entries of threads that did not run are zero and add nothing.
double sum_thread_rates(phase_figures thread_results::*phase);

// The failures of the team's threads in one workload, merged over the same
// range.
template <typename Failures>
Failures merge_thread_failures(Failures thread_failures::*workload) {
    Failures merged;
    for (int thread_slot = 0; thread_slot < omp_get_max_threads() && thread_slot < max_thread_slots; ++thread_slot) {
        merged.merge(team_results[thread_slot].failures.*workload);
    }
    return merged;
}

}  // namespace strovane
