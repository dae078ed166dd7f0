#include "compare/renderers/text_table.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "compare/renderers/table_texts.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {

namespace {

// The digits before the decimal point (or the whole number).
std::size_t whole_digits(const std::string& number) {
    const std::size_t point = number.find_first_of(".e");
    return point == std::string::npos ? number.size() : point;
}

// `text` in lines of at most `width` display columns, broken between
// words; a word wider than that stands on a line of its own.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && display_width(line) + 1 + display_width(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// By how much, where the runs allow an estimate: a line of its own under
// the row of `cell_at`'s cells, so that the table stays as wide. None where
// no column has one.
template <typename cell_of_column>
void add_estimates(std::vector<std::vector<std::string>>& rows, std::size_t columns, cell_of_column cell_at) {
    std::vector<std::string> estimates = {"  estimated", ""};
    bool any_estimate = false;
    for (std::size_t c = 0; c < columns; ++c) {
        const std::string estimate = c > 0 ? cell_estimate_text(cell_at(c)) : "";
        estimates.push_back(estimate);
        any_estimate = any_estimate || !estimate.empty();
    }
    if (any_estimate) {
        rows.push_back(std::move(estimates));
    }
}

}  // namespace

std::string text_table(const comparison_table& table, std::size_t terminal_width) {
    const std::size_t width = terminal_width > 0 ? terminal_width : widest_table_line;
    const std::vector<column>& columns = table.columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading = {"figure", "unit"};
    // Labels come from outside (file names, arguments): a control byte in
    // one is shown escaped, never acted on by the terminal.
    for (const column& c : columns) {
        heading.push_back(terminal_safe(c.label, shown_name_bytes) + runs_note(c));
    }
    rows.push_back(heading);
    std::vector<std::size_t> widest_whole(columns.size(), 0);
    for (int index = 0; index < figure_count; ++index) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            widest_whole[c] = std::max(widest_whole[c], whole_digits(parts_of(table, c, figure_at(index)).median));
        }
    }
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        std::vector<std::string> row = {info_of(which).name, info_of(which).unit};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const cell_parts parts = parts_of(table, c, which);
            row.push_back(std::string(widest_whole[c] - whole_digits(parts.median), ' ') + parts.median + parts.rest);
        }
        rows.push_back(row);
        add_estimates(rows, columns.size(), [&](std::size_t c) -> const table_cell& { return table.cell(which, c); });
        // With a difference asked for, the runs it needs, under the figure.
        if (table.smallest && columns.size() > 1) {
            std::vector<std::string> needs = {"  x" + asked_ratio_text(*table.smallest) + " needs", ""};
            bool any = false;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const table_cell& cell = table.cell(which, c);
                // An answer reached needs no more rounds.
                const bool told =
                    c > 0 && cell.mark != verdict::none && cell.mark != verdict::not_tested && !answered(cell.mark);
                needs.push_back(told ? runs_needed_text(cell) : "");
                any = any || told;
            }
            if (any) {
                rows.push_back(needs);
            }
        }
    }
    if (columns.size() > 1) {
        std::vector<std::string> overall = {"overall", "rates"};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            overall.push_back(summary_text(table.summaries[c], c));
        }
        rows.push_back(overall);
        // The overall's own by how much: the answer strovane-rounds gives.
        add_estimates(rows, columns.size(),
                      [&](std::size_t c) -> const table_cell& { return table.summaries[c].overall; });
    }
    // Lined up by the columns a terminal gives each character (測 takes
    // two, a combining accent none), not by bytes.
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], display_width(row[c]));
        }
    }
    const std::vector<std::size_t> label_widths(widths.begin() + 2, widths.end());
    std::string text;
    for (const std::vector<std::size_t>& block : column_blocks(label_widths, widths[0] + widths[1] + 4, width)) {
        if (!text.empty()) {
            text += "\n";
        }
        std::vector<std::size_t> shown = {0, 1};
        for (const std::size_t c : block) {
            shown.push_back(c + 2);
        }
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const std::string& cell = row[shown[k]];
                line += cell;
                if (k + 1 < shown.size()) {
                    line += std::string(widths[shown[k]] + 2 - display_width(cell), ' ');
                }
            }
            // The first column's empty overall cell leaves no trailing blanks.
            text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
        }
    }
    for (const std::string& note : table_notes(table)) {
        for (const std::string& line : terminal_width > 0 ? wrapped(note, width) : std::vector<std::string>{note}) {
            text += line + "\n";
        }
    }
    return text;
}

}  // namespace strovane::compare
