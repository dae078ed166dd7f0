#pragma once

#include <cstdint>
#include <utility>

#include "layout/report_layout.hpp"
#include "phases/run_state.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

// One timed phase on the initial thread: the status line shows
// `status_label` while it runs (none for a phase that counts no progress),
// and its figures are kept in the run, where the team's summaries find
// them. Nothing but `work` runs between the two reads of the clock.
template <typename Work>
const phase_figures& time_single_phase(run_state& run, layout::measure which, const char* status_label,
                                       std::uint64_t count, Work&& work) {
    if (status_label != nullptr) {
        run.status_line.begin_phase(status_label, count, 1);
    }
    run.single[which] = time_phase(count, std::forward<Work>(work));
    run.status_line.end_phase();
    return run.single[which];
}

}  // namespace strovane
