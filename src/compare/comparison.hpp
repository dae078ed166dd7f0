#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compare/number_format.hpp"
#include "compare/results_reading.hpp"

namespace strovane::compare {

// One column of a comparison: the runs given one label (or one run, labelled
// by its time stamp).
struct column {
    std::string label;
    std::vector<run_results> runs;
};

// Groups runs by label in the order the labels first appear.
std::vector<column> columns_of(const std::vector<std::pair<std::string, run_results>>& labelled_runs);

// A figure across a column's runs: the median, and the range where there
// is more than one run. Runs without the figure are left out.
struct summary {
    std::optional<double> median;
    double minimum = 0;
    double maximum = 0;
    int runs = 0;
};
summary summarize(const column& runs, figure which);

std::optional<double> median_of(std::vector<double> values);

// A column's figure against the first column's: median over median.
std::optional<double> ratio_to_first(const std::vector<column>& columns, std::size_t index, figure which);

// A figure of a label as the tables show it: its median, the range where
// there are several runs, its ratio to the first column ("xN").
std::string cell_text(const std::vector<column>& columns, std::size_t index, figure which);

// The table for the console: a row per figure, a column per label with its
// median, its range and its ratio to the first column.
std::string text_table(const std::vector<column>& columns);

}  // namespace strovane::compare
