#pragma once

#include <cstdint>
#include <utility>

#include "layout/report_layout.hpp"
#include "phases/run_state.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

// Whether a phase's loop counts its progress, for the status line to show.
enum class progress_shown { yes, no };

// One timed phase on the initial thread: the status line shows the
// measure's name from the layout while it runs (where the loop counts its
// progress), and its figures are kept in the run, where the team's
// summaries find them. Nothing but `work` runs between the two reads of
// the clock.
template <typename Work>
const phase_figures& time_single_phase(run_state& run, layout::measure which, progress_shown shown,
                                       const run_counts& counts, Work&& work) {
    if (shown == progress_shown::yes) {
        run.status_line.begin_phase(layout::layout_of(which).label, count_of(counts, which), 1);
    }
    run.single[which] = time_measure(counts, which, std::forward<Work>(work));
    run.status_line.end_phase();
    return run.single[which];
}

}  // namespace strovane
