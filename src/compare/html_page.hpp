#pragma once

#include <string>
#include <vector>

#include "compare/comparison.hpp"

namespace strovane::compare {

// In the head of every page this program writes: only a file that holds it
// is ever written over by a new page.
inline constexpr const char* page_marker = "<meta name=\"generator\" content=\"strovane-compare\">";

// One self-contained page (no script, no file from elsewhere): the table,
// and per group of figures (handling, small accesses, bulk; the small
// accesses' writes and reads on scales of their own) a grouped bar chart of
// the rates, one bar per label with its range where a label has
// several runs, with units, labels and a legend. A bar the runs cannot tell
// from the first column's is faded and dashed. It prints as it shows.
std::string html_page(const comparison_table& compared);

}  // namespace strovane::compare
