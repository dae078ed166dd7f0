#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "report/per_measure.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"

namespace strovane {

namespace thread_failures_detail {
template <std::size_t... Index>
auto tallies_of(std::index_sequence<Index...>)
    -> std::tuple<typename failures_of<static_cast<layout::measure>(Index)>::type...>;
}  // namespace thread_failures_detail

// What failed in one thread, a tally of every measure's, copied from its own
// tallies once its timed work is over.
struct thread_failures {
    decltype(thread_failures_detail::tallies_of(std::make_index_sequence<layout::measure_count>{})) tallies;

    template <layout::measure Which>
    typename failures_of<Which>::type& of() noexcept {
        return std::get<static_cast<std::size_t>(Which)>(tallies);
    }
    template <layout::measure Which>
    const typename failures_of<Which>::type& of() const noexcept {
        return std::get<static_cast<std::size_t>(Which)>(tallies);
    }
};

// One thread's figures and failures. Each slot has cache lines of its own, so
// a thread storing its figures never touches a line another thread is using.
struct alignas(128) thread_results {
    measured_figures figures;
    thread_failures failures;
};

}  // namespace strovane
