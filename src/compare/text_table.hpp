#pragma once

#include <string>

#include "compare/comparison.hpp"

namespace strovane::compare {

// The table for the console: a row per figure, a column per label with its
// median, its range and its ratio to the first column; the summary row and
// the notes below.
std::string text_table(const comparison_table& table);

}  // namespace strovane::compare
