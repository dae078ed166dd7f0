#include "compare/comparison.hpp"

#include <algorithm>
#include <charconv>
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

std::string number_text(double value) {
    // 6 significant digits take at most "-1.23457e+308": 13 characters.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return written.ec == std::errc{} ? std::string(text, written.ptr) : "?";
}

std::string ratio_text(double ratio) {
    // Two decimals of a ratio of 1e29 or more need more room than a ratio
    // ever should; such a ratio is written like any other large number.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, ratio, std::chars_format::fixed, 2);
    return written.ec == std::errc{} ? std::string(text, written.ptr) : number_text(ratio);
}

namespace {

std::string cell_text(const std::vector<column>& columns, std::size_t index, figure which) {
    const summary cell = summarize(columns[index], which);
    if (!cell.median) {
        return "-";
    }
    std::string text = number_text(*cell.median);
    if (cell.runs > 1) {
        text += " [" + number_text(cell.minimum) + ".." + number_text(cell.maximum) + "]";
    }
    if (index > 0) {
        const auto ratio = ratio_to_first(columns, index, which);
        text += ratio ? " x" + ratio_text(*ratio) : " x-";
    }
    return text;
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
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        std::vector<std::string> row = {info_of(which).name, info_of(which).unit};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            row.push_back(cell_text(columns, c, which));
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
