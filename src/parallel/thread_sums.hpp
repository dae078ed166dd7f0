#pragma once

#include <omp.h>

#include "driver/process_streams.hpp"

namespace strovane {

// The team's entries of a per-thread table, added in thread order while the
// index stays below omp_get_max_threads(), which is asked again before every
// addition. Entries of threads that did not run are zero and add nothing.
double sum_thread_rates(const double (&table)[max_thread_slots]);

// The failures of the team's threads, merged over the same range.
template <typename Failures>
Failures merge_thread_failures(const Failures (&table)[max_thread_slots]) {
    Failures merged;
    for (int slot = 0; slot < omp_get_max_threads() && slot < max_thread_slots; ++slot) {
        merged.merge(table[slot]);
    }
    return merged;
}

}  // namespace strovane
