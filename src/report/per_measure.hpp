#pragma once

#include "layout/report_layout.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

// A value for each measure of a run, found by the measure: what a phase
// hands the report, and what the run keeps for the team's sums.
template <typename Value>
struct per_measure {
    Value values[layout::measure_count]{};

    Value& operator[](layout::measure which) noexcept { return values[static_cast<int>(which)]; }
    const Value& operator[](layout::measure which) const noexcept { return values[static_cast<int>(which)]; }
};

// The figures of timed phases: of one thread, or of the single-thread run.
using measured_figures = per_measure<phase_figures>;
// Rates alone: the team's totals.
using measured_rates = per_measure<double>;

}  // namespace strovane
