#pragma once

#include <string>
#include <vector>

#include "compare/comparison.hpp"

namespace strovane::compare {

// What marks a file as a CSV export: the start of its first line, the
// whole first line of the exports written before the verdict columns.
inline constexpr const char* csv_start = "figure,unit,label,runs,median,min,max,ratio_to_first";
// The first line of every CSV export.
inline constexpr const char* csv_header =
    "figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict";
// The start of every JSON export, its first member at the top level, and
// what marks a file as one.
inline constexpr const char* json_start = "{\n  \"generator\": \"strovane-compare\",\n";

// A verdict as the exports name it: "reference", "beyond_noise",
// "within_noise", "too_few_runs", or "" where there is no ratio.
const char* verdict_name(verdict mark);

// One row per figure and label, figures in full precision (they read back
// as the same doubles); a figure no run of a label has is an empty field.
// The p-value, the first column's runs and the verdict follow the ratio.
std::string csv_export(const comparison_table& table);

// The same rows as "figures", after "inputs": each file's label, name, time
// stamp and thread count; then each label's "summaries". A missing figure
// is null.
std::string json_export(const comparison_table& table);

// The table as Markdown, its notes and the runs compared below it: to paste
// into an issue or a README.
std::string markdown_export(const comparison_table& table);

}  // namespace strovane::compare
