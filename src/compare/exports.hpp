#pragma once

#include <string>
#include <vector>

#include "compare/comparison.hpp"
#include "compare/output_seal.hpp"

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
// The start of every JSON export, its first member at the top level, then
// its seal (`output_seal.hpp`).
inline constexpr const char* json_start = "{\n  \"generator\": \"strovane-compare\",\n";
inline constexpr seal_form json_seal{"  \"content_digest\": \"", "\",\n"};

// Whether `content` is a CSV export as this or an earlier version wrote it:
// its header line exactly, and every row as many fields (a column added in
// a spreadsheet makes it the user's).
bool is_own_csv(const std::string& content);
// Whether `content` is a JSON export this program wrote, unchanged since.
bool is_own_json(const std::string& content);

// A verdict as the exports name it: "reference", "beyond_noise",
// "beyond_noise_no_direction", "within_noise", "too_few_runs", or "" where
// there is no ratio.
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
