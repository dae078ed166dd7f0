#pragma once

#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/renderers/number_format.hpp"

namespace strovane::compare {

// A figure of a label, as the exports give it.
struct figure_row {
    figure which;
    const column* label;
    const table_cell* cell;
};

std::vector<figure_row> figure_rows(const comparison_table& table);

// A verdict as the exports name it: "reference", "beyond_noise",
// "beyond_noise_no_direction", "within_noise", "too_few_runs", or "" where
// there is no ratio.
const char* verdict_name(verdict mark);

}  // namespace strovane::compare
