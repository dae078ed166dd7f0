#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "compare/model/fleet_comparison.hpp"

namespace strovane::compare {

// The fleet's table as the console shows it: the answer, then a row a
// machine and a column a rate, each cell the machine against the fleet with
// its mark; folded into blocks of rates, each with the machines' names, to
// `width` columns where that is not 0. The notes under it say what a cell
// is and how the error is held.
std::string fleet_text_table(const fleet_table& table, std::size_t width = 0);

// The rates a fleet's table has a column for, in the layout's order.
std::vector<figure> fleet_rates();

// A rate's name in two parts for a column's two heading lines: "File
// handling" and "one thread".
std::pair<std::string, std::string> heading_parts(figure which);

// A cell as the table, the page and the Markdown show it: its mark and its
// ratio to the fleet ("~ x1.02", "x0.77"); "" where the machine lacks it.
std::string fleet_cell_text(const fleet_cell& cell);

// The notes under a fleet's table, one a line.
std::vector<std::string> fleet_notes(const fleet_table& table);

}  // namespace strovane::compare
