/*
 * Flattens the runs of each label into one list, dropping the middle of long ones; entries point
 * into `columns`, which must outlive them.
 */
#include "compare/renderers/runs_listed.hpp"

namespace strovane::compare {

std::vector<listed_run> listed_runs(const std::vector<column>& columns) {
    std::vector<listed_run> listed;
    for (const column& label : columns) {
        const std::size_t count = label.runs.size();
        const std::size_t half = listed_runs_of_a_label / 2;
        const bool all = count <= listed_runs_of_a_label;
        for (std::size_t run = 0; run < count; ++run) {
            if (all || run < half || run >= count - half) {
                // Of 25 runs, 0 to 9 and 15 to 24 are listed, and run 15 carries the 5 left out.
                const std::size_t left_out = !all && run == count - half ? count - listed_runs_of_a_label : 0;
                listed.push_back({&label, &label.runs[run], left_out});
            }
        }
    }
    return listed;
}

}  // namespace strovane::compare
