#include "compare/renderers/export_rows.hpp"

namespace strovane::compare {

std::vector<figure_row> figure_rows(const comparison_table& table) {
    std::vector<figure_row> rows;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            // The label pointer is an address inside the caller's table, which must outlive the
            // rows; csv_export finds the column again by comparing it, so a copy would not match.
            rows.push_back({which, &table.columns[c], &table.cell(which, c)});
        }
    }
    return rows;
}

const char* verdict_name(verdict mark) {
    switch (mark) {
        case verdict::reference:
            return "reference";
        case verdict::beyond_noise:
            return "beyond_noise";
        case verdict::beyond_noise_no_direction:
            return "beyond_noise_no_direction";
        case verdict::within_noise:
            return "within_noise";
        case verdict::same_within:
            return "same_within";
        case verdict::too_few_runs:
            return "too_few_runs";
        case verdict::too_few_for_figures:
            return "too_few_for_figures";
        case verdict::not_tested:
            return "not_tested";
        case verdict::none:
            return "";
    }
    return "";
}

}  // namespace strovane::compare
