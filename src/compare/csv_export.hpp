#pragma once

#include <string>

#include "compare/comparison.hpp"

namespace strovane::compare {

// The first line of the CSV exports written before the verdict columns.
inline constexpr const char* csv_start = "figure,unit,label,runs,median,min,max,ratio_to_first";
// The first line of the CSV exports written before the ratio estimates.
inline constexpr const char* csv_verdicts_header =
    "figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict";
// The first line of every CSV export.
inline constexpr const char* csv_header =
    "figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict,ratio_estimate,ratio_low,"
    "ratio_high,confidence";
// Whether `content` is a CSV export as this or an earlier version wrote it:
// its header line exactly, and every row as many fields (a column added in
// a spreadsheet makes it the user's).
bool is_own_csv(const std::string& content);
// One row per figure and label, figures in full precision (they read back
// as the same doubles); a figure no run of a label has is an empty field.
// The p-value, the first column's runs and the verdict follow the ratio.
std::string csv_export(const comparison_table& table);

}  // namespace strovane::compare
