#include "phases/section_work.hpp"

#include <cmath>
#include <cstdlib>

namespace strovane {
namespace {

// What a unit took on one thread; 0 where there is no figure to tell.
double cost_per_unit(const phase_figures& figures) {
    const double cost = figures.count > 0 ? figures.seconds / static_cast<double>(figures.count) : 0.0;
    return std::isfinite(cost) && cost > 0.0 ? cost : 0.0;
}

}  // namespace

phase_work section_work(layout::section which, const measured_figures& single, const run_counts& counts) {
    static_assert(phase_work::most_parts >= static_cast<std::size_t>(layout::most_section_measures),
                  "a section's every measure needs a part of the status line's work");
    const layout::section_layout& section = layout::layout_of(which);
    double measured_cost = 0.0;
    int measured = 0;
    for (int at = 0; at < section.team_measures; ++at) {
        const double cost = cost_per_unit(single[section.team_order[at]]);
        measured_cost += cost;
        measured += cost > 0.0 ? 1 : 0;
    }
    const double stand_in = measured > 0 ? measured_cost / measured : 1.0;
    phase_work work;
    for (int at = 0; at < section.team_measures; ++at) {
        const layout::measure measure = section.team_order[at];
        const double cost = cost_per_unit(single[measure]);
        if (!work.add({count_of(counts, measure), cost > 0.0 ? cost : stand_in})) {
            // The layout holds every section to `most_section_measures`,
            // and the work has as many parts: a run past them is no run.
            std::abort();
        }
    }
    return work;
}

}  // namespace strovane
