#pragma once

#include <span>

#include "phases/thread_results.hpp"

namespace strovane {

// The team's rates of every measure, added up in thread order. Entries of
// threads that did not run are zero and add nothing.
measured_rates sum_thread_rates(std::span<const thread_results> team);

// The failures of the team's threads in one workload, merged.
template <typename Failures>
Failures merge_thread_failures(std::span<const thread_results> team, Failures thread_failures::*workload) {
    Failures merged;
    for (const thread_results& results : team) {
        merged.merge(results.failures.*workload);
    }
    return merged;
}

}  // namespace strovane
