#pragma once

#include <cstdint>

#include "layout/report_layout.hpp"
#include "platform/clock.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// What one timed phase gives the report: the seconds between its two clock
// reads, the work it counts (whatever the calls achieved) and count / seconds.
struct phase_figures {
    double seconds = 0.0;
    std::uint64_t count = 0;
    double rate = 0.0;
};

// Times `work` between two reads of the monotonic clock; nothing else runs
// between them, and the division comes after the second read.
template <typename Work>
phase_figures time_phase(std::uint64_t count, Work&& work) {
    const double start = monotonic_seconds();
    work();
    const double end = monotonic_seconds();
    const double seconds = end - start;
    return {seconds, count, static_cast<double>(count) / seconds};
}

// Times one measure's `work`, its rate counting what `count_of` names for
// it in a run of `counts`: no phase names a count of its own.
template <typename Work>
phase_figures time_measure(const run_counts& counts, layout::measure which, Work&& work) {
    return time_phase(count_of(counts, which), static_cast<Work&&>(work));
}

}  // namespace strovane
