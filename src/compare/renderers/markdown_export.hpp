#pragma once

#include <string>

#include "compare/model/comparison.hpp"
#include "compare/model/fleet_comparison.hpp"

namespace strovane::compare {

// The table as Markdown, its notes and the runs compared below it: to paste
// into an issue or a README.
std::string markdown_export(const comparison_table& table);

// A fleet's: the answer, then a row a machine and a column a rate, the
// fleet's medians last, and the notes.
std::string fleet_markdown_export(const fleet_table& table);

}  // namespace strovane::compare
