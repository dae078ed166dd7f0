#pragma once

#include <string>
#include <utility>
#include <vector>

#include "compare/reading/results_reading.hpp"

namespace strovane::compare {

// One column of a comparison: the runs given one label (or one run, labelled
// by its time stamp).
struct column {
    std::string label;
    std::vector<run_results> runs;
};

// How many of the column's runs have any figure: a file cut short before
// its first figure is named among the problems, never counted as a run.
std::size_t runs_with_figures(const column& runs);
// Of those, the fewest that have one of the figures any of them has: a run
// cut short lacks the later figures, whose medians are of fewer runs.
std::size_t fewest_runs_of_a_figure(const column& runs);

// Groups runs by label in the order the labels first appear.
std::vector<column> columns_of(const std::vector<std::pair<std::string, run_results>>& labelled_runs);

// Puts the column labelled `label` first, the others in their order; false
// when no column has that label.
bool put_first(std::vector<column>& columns, const std::string& label);

}  // namespace strovane::compare
