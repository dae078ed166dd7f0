#include "compare/renderers/runs_listed.hpp"

namespace strovane::compare {

std::vector<std::size_t> listed_runs(const column& shown) {
    std::vector<std::size_t> listed;
    const std::size_t count = shown.runs.size();
    const std::size_t half = listed_runs_of_a_label / 2;
    for (std::size_t run = 0; run < count; ++run) {
        if (count <= listed_runs_of_a_label || run < half || run >= count - half) {
            listed.push_back(run);
        }
    }
    return listed;
}

}  // namespace strovane::compare
