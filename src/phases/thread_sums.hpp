#pragma once

#include <span>

#include "phases/thread_results.hpp"

namespace strovane {

// The team's rates of every measure, added up in thread order. Entries of
// threads that did not run are zero and add nothing.
measured_rates sum_thread_rates(std::span<const thread_results> team);

// The failures of the team's threads in one measure, merged.
template <layout::measure Which>
typename failures_of<Which>::type merge_thread_failures(std::span<const thread_results> team) {
    typename failures_of<Which>::type merged;
    for (const thread_results& results : team) {
        merged.merge(results.failures.of<Which>());
    }
    return merged;
}

}  // namespace strovane
