#pragma once

#include <string>

#include "compare/model/comparison.hpp"

namespace strovane::compare {

// The table as Markdown, its notes and the runs compared below it: to paste
// into an issue or a README.
std::string markdown_export(const comparison_table& table);

}  // namespace strovane::compare
