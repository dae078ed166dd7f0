#include "compare/comparison.hpp"

#include <algorithm>
#include <cmath>

namespace strovane::compare {

std::vector<column> columns_of(const std::vector<std::pair<std::string, run_results>>& labelled_runs) {
    std::vector<column> columns;
    for (const auto& [label, run] : labelled_runs) {
        auto found = std::find_if(columns.begin(), columns.end(), [&](const column& c) { return c.label == label; });
        if (found == columns.end()) {
            columns.push_back({label, {}});
            found = columns.end() - 1;
        }
        found->runs.push_back(run);
    }
    return columns;
}

std::optional<double> median_of(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

summary summarize(const column& runs, figure which) {
    std::vector<double> values;
    for (const run_results& run : runs.runs) {
        if (run[which] && !std::isnan(*run[which])) {
            values.push_back(*run[which]);
        }
    }
    summary result;
    result.runs = static_cast<int>(values.size());
    result.median = median_of(values);
    if (!values.empty()) {
        result.minimum = *std::min_element(values.begin(), values.end());
        result.maximum = *std::max_element(values.begin(), values.end());
    }
    return result;
}

std::optional<double> ratio_to_first(const std::vector<column>& columns, std::size_t index, figure which) {
    const summary first = summarize(columns.front(), which);
    const summary other = summarize(columns[index], which);
    if (!first.median || !other.median || *first.median == 0.0) {
        return std::nullopt;
    }
    return *other.median / *first.median;
}

namespace {

// A cell: the median's text, then its range and ratio; the table lines
// cells up on the median's decimal point.
struct cell_parts {
    std::string median;
    std::string rest;
};

cell_parts cell_of(const std::vector<column>& columns, std::size_t index, figure which) {
    const summary cell = summarize(columns[index], which);
    if (!cell.median) {
        return {"-", ""};
    }
    cell_parts parts{figure_text(*cell.median), ""};
    if (cell.runs > 1) {
        parts.rest += " [" + figure_text(cell.minimum) + ".." + figure_text(cell.maximum) + "]";
    }
    if (index > 0) {
        const auto ratio = ratio_to_first(columns, index, which);
        parts.rest += ratio ? " x" + ratio_text(*ratio) : " x-";
    }
    return parts;
}

}  // namespace

std::string cell_text(const std::vector<column>& columns, std::size_t index, figure which) {
    const cell_parts parts = cell_of(columns, index, which);
    return parts.median + parts.rest;
}

namespace {

// The digits before the decimal point (or the whole number).
std::size_t whole_digits(const std::string& number) {
    const std::size_t point = number.find_first_of(".e");
    return point == std::string::npos ? number.size() : point;
}

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string text_table(const std::vector<column>& columns) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading = {"figure", "unit"};
    for (const column& c : columns) {
        heading.push_back(c.runs.size() > 1 ? c.label + " (median of " + std::to_string(c.runs.size()) + ")"
                                            : c.label);
    }
    rows.push_back(heading);
    std::vector<std::size_t> widest_whole(columns.size(), 0);
    for (int index = 0; index < figure_count; ++index) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            widest_whole[c] = std::max(widest_whole[c], whole_digits(cell_of(columns, c, figure_at(index)).median));
        }
    }
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        std::vector<std::string> row = {info_of(which).name, info_of(which).unit};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const cell_parts parts = cell_of(columns, c, which);
            row.push_back(std::string(widest_whole[c] - whole_digits(parts.median), ' ') + parts.median + parts.rest);
        }
        rows.push_back(row);
    }
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += c + 1 < row.size() ? padded(row[c], widths[c] + 2) : row[c];
        }
        table += line + "\n";
    }
    table += "Ranges [min..max] where a label has several runs; xN: the median against the first column's.\n";
    return table;
}

}  // namespace strovane::compare
