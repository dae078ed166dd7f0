#include "compare/reading/column.hpp"

#include <algorithm>
#include <unordered_map>

namespace strovane::compare {

std::vector<column> columns_of(const std::vector<std::pair<std::string, run_results>>& labelled_runs) {
    std::vector<column> columns;
    // Each label's column found by a look-up, not a search: many labels
    // (unlabelled files, each its own) take time in proportion.
    std::unordered_map<std::string, std::size_t> column_of;
    for (const auto& [label, run] : labelled_runs) {
        const auto [found, added] = column_of.emplace(label, columns.size());
        if (added) {
            columns.push_back({label, {}});
        }
        columns[found->second].runs.push_back(run);
    }
    return columns;
}

std::size_t runs_with_figures(const column& runs) {
    return static_cast<std::size_t>(std::count_if(runs.runs.begin(), runs.runs.end(), [](const run_results& run) {
        return std::any_of(run.figures.begin(), run.figures.end(),
                           [](const auto& figure) { return figure.has_value(); });
    }));
}

std::size_t fewest_runs_of_a_figure(const column& runs) {
    std::size_t fewest = runs_with_figures(runs);
    for (std::size_t index = 0; index < static_cast<std::size_t>(figure_count); ++index) {
        const auto with =
            static_cast<std::size_t>(std::count_if(runs.runs.begin(), runs.runs.end(), [&](const run_results& run) {
                return run.figures[index].has_value();
            }));
        fewest = with > 0 ? std::min(fewest, with) : fewest;
    }
    return fewest;
}

bool put_first(std::vector<column>& columns, const std::string& label) {
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const column& c) { return c.label == label; });
    if (found == columns.end()) {
        return false;
    }
    std::rotate(columns.begin(), found, found + 1);
    return true;
}

}  // namespace strovane::compare
