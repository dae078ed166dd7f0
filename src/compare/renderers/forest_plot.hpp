#pragma once

#include <cstddef>
#include <string>

#include "compare/model/comparison.hpp"

namespace strovane::compare {

// The answer for column `index` against the first as one chart, drawn
// before anything else on the page: every rate's ratio with the interval
// its mark was decided on, on a log scale, x1 and the band from 1/R to R
// marked, each figure drawn by what it came to (as people read a comparison
// of many effects: a forest plot). "" where no rate of the column has an
// interval.
std::string forest_plot_svg(const comparison_table& table, std::size_t index);

}  // namespace strovane::compare
