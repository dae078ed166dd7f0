#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "compare/model/comparison.hpp"
#include "compare/model/fleet_comparison.hpp"
#include "compare/renderers/output_seal.hpp"

namespace strovane::compare {

// The first line of every CSV export.
inline constexpr const char* csv_header =
    "figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict,ratio_estimate,ratio_low,"
    "ratio_high,confidence,detectable_ratio,runs_needed,level,overall_detectable_ratio,overall_runs_needed,rounds,"
    "answer";
// A fleet's export: a row per machine and figure, in the table's order.
// Its first fields are those of every export, so that it is told as one.
inline constexpr const char* fleet_csv_header =
    "figure,unit,label,runs,median,min,max,fleet_median,ratio_to_fleet,p_value,others_runs,verdict,tests_held,"
    "answer";
inline constexpr const char* csv_start = "figure,unit,label,runs,median,min,max,";
// The last row: the digest of every line above it, in its first field, the
// row padded to the header's fields so that a reader that wants rows of one
// length takes it. Its '#' is the comment mark CSV readers can be told to
// skip (pandas' comment='#', R's comment.char); a spreadsheet shows it as a
// last row of text.
inline constexpr seal_form csv_seal{"# strovane-compare content digest ", ",,,,,,,,,,,,,,,,,,,,,\r\n"};
// The header and seal of the exports of earlier versions, with fewer
// fields: still this program's own, to be replaced as the others are.
struct csv_form {
    const char* header;
    seal_form seal;
};
inline constexpr csv_form earlier_csv_forms[] = {
    // Before what the runs could show.
    {"figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict,ratio_estimate,ratio_low,"
     "ratio_high,confidence",
     {"# strovane-compare content digest ", ",,,,,,,,,,,,,,\r\n"}},
    // Before the rounds.
    {"figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict,ratio_estimate,ratio_low,"
     "ratio_high,confidence,detectable_ratio,runs_needed,level,overall_detectable_ratio,overall_runs_needed",
     {"# strovane-compare content digest ", ",,,,,,,,,,,,,,,,,,,\r\n"}},
    // Before the answer of runs in rounds.
    {"figure,unit,label,runs,median,min,max,ratio_to_first,p_value,first_runs,verdict,ratio_estimate,ratio_low,"
     "ratio_high,confidence,detectable_ratio,runs_needed,level,overall_detectable_ratio,overall_runs_needed,rounds",
     {"# strovane-compare content digest ", ",,,,,,,,,,,,,,,,,,,,\r\n"}},
};
constexpr std::size_t commas_in(const char* text) {
    std::size_t commas = 0;
    for (; *text != '\0'; ++text) {
        commas += *text == ',' ? 1 : 0;
    }
    return commas;
}
static_assert(commas_in(csv_header) == commas_in(csv_seal.after), "the seal row has as many fields as the header");
inline constexpr seal_form fleet_csv_seal{"# strovane-compare content digest ", ",,,,,,,,,,,,,\r\n"};
static_assert(commas_in(fleet_csv_header) == commas_in(fleet_csv_seal.after), "the seal row fits the header");
// Fields are only ever added after the earlier ones, so that a reader of
// an earlier export reads this one unchanged.
constexpr bool earlier_forms_hold() {
    for (const csv_form& form : earlier_csv_forms) {
        if (!std::string_view(csv_header).starts_with(form.header) ||
            commas_in(form.header) != commas_in(form.seal.after)) {
            return false;
        }
    }
    return true;
}
static_assert(earlier_forms_hold(), "each earlier header starts this one, and its seal row has as many fields");
static_assert(std::string_view(csv_header).starts_with(csv_start) &&
                  std::string_view(fleet_csv_header).starts_with(csv_start),
              "every export starts with the same fields");
// One row per figure and label, figures in full precision (they read back
// as the same doubles); a figure no run of a label has is an empty field.
// The p-value, the first column's runs and the verdict follow the ratio;
// then the estimate; then what the runs could show (the smallest ratio,
// the runs a label the ratio asked for needs, the level the cell is held
// to), and the same of the label's overall score.
std::string csv_export(const comparison_table& table);

// Each machine's every figure against the fleet, the answer in the first
// machine's first row.
std::string fleet_csv_export(const fleet_table& table);

}  // namespace strovane::compare
