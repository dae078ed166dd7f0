#pragma once

#include <cstddef>
#include <string>

#include "compare/model/comparison.hpp"

namespace strovane::compare {

// The table for the console: a row per figure, a column per label with its
// median, its range and its ratio to the first column; the summary row and
// the notes below. On a terminal of `terminal_width` columns, the label
// columns fold into blocks that fit it and the notes wrap between words;
// elsewhere (0) the blocks fit widest_table_line and each note is a line.
std::string text_table(const comparison_table& table, std::size_t terminal_width = 0);

}  // namespace strovane::compare
