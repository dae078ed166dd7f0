#pragma once

#include <string>
#include <vector>

#include "compare/comparison.hpp"

namespace strovane::compare {

// The first line of every CSV export, and what marks a file as one.
inline constexpr const char* csv_header = "figure,unit,label,runs,median,min,max,ratio_to_first";
// The first member of every JSON export, and what marks a file as one.
inline constexpr const char* json_marker = "\"generator\": \"strovane-compare\"";

// One row per figure and label, figures in full precision (they read back
// as the same doubles); a figure no run of a label has is an empty field.
std::string csv_export(const std::vector<column>& columns);

// The same rows as "figures", after "inputs": each file's label, name, time
// stamp and thread count. A missing figure is null.
std::string json_export(const std::vector<column>& columns);

// The table as Markdown, the runs compared below it: to paste into an issue
// or a README.
std::string markdown_export(const std::vector<column>& columns);

}  // namespace strovane::compare
