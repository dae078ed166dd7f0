#include "compare/renderers/fleet_text.hpp"

#include <algorithm>
#include <tuple>

#include "compare/renderers/figure_answers.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

std::string padded(const std::string& text, std::size_t width, bool right) {
    const std::size_t shown = display_width(text);
    const std::string blanks(width > shown ? width - shown : 0, ' ');
    return right ? blanks + text : text + blanks;
}

}  // namespace

std::vector<figure> fleet_rates() {
    std::vector<figure> rates;
    for (int index = 0; index < figure_count; ++index) {
        if (!info_of(figure_at(index)).improvement) {
            rates.push_back(figure_at(index));
        }
    }
    return rates;
}

std::pair<std::string, std::string> heading_parts(figure which) {
    const std::string& name = info_of(which).name;
    const std::size_t comma = name.find(", ");
    return comma == std::string::npos ? std::pair{name, std::string()}
                                      : std::pair{name.substr(0, comma), name.substr(comma + 2)};
}

std::string fleet_cell_text(const fleet_cell& cell) {
    if (!cell.ratio) {
        return cell.figures.median ? mark_prefix(cell.mark) + "-" : "";
    }
    return mark_prefix(cell.mark) + "x" + ratio_text(*cell.ratio);
}

std::vector<std::string> fleet_notes(const fleet_table& table) {
    const std::string ratios =
        "xN: the machine's median against the median machine's (the median of every machine's median, in the "
        "last row).";
    // A fleet of one has no cell tested: "without a mark" would read as
    // standing out.
    if (table.machines.size() < 2) {
        return {ratios, "With one machine no cell is tested: there is no other machine to set it against."};
    }
    return {
        ratios,
        "A cell without a mark stands out: the machine's runs differ from every other machine's beyond the "
        "run-to-run noise, by a rank test,",
        "with all " + std::to_string(table.tests) + " rates of the machines tested held together at " +
            level_text(table.level) + " (Holm's step-down). ~: within the noise; ?: too few runs to tell.",
        "The machines that stand out come first. An improvement, the ratio of two rates, is in the exports, not "
        "tested.",
    };
}

std::string fleet_text_table(const fleet_table& table, std::size_t width) {
    const std::vector<figure> rates = fleet_rates();
    std::vector<std::string> names = {"machine"};
    std::vector<std::string> runs = {"runs"};
    for (const fleet_machine& machine : table.machines) {
        names.push_back(terminal_safe(machine.label, shown_name_bytes));
        runs.push_back(std::to_string(machine.runs));
    }
    names.push_back("the fleet's median");
    runs.push_back(std::to_string(table.runs));
    std::size_t name_width = 0;
    for (const std::string& name : names) {
        name_width = std::max(name_width, display_width(name));
    }
    std::size_t runs_width = 0;
    for (const std::string& count : runs) {
        runs_width = std::max(runs_width, display_width(count));
    }
    // Each rate's column: two heading lines, a cell a machine, the fleet's
    // median at the foot.
    struct rate_column {
        std::string top;
        std::string bottom;
        std::vector<std::string> cells;
        std::size_t width = 0;
    };
    std::vector<rate_column> columns;
    for (const figure which : rates) {
        rate_column made;
        std::tie(made.top, made.bottom) = heading_parts(which);
        for (std::size_t m = 0; m < table.machines.size(); ++m) {
            made.cells.push_back(fleet_cell_text(table.cell(m, which)));
        }
        const auto& median = table.fleet_median[static_cast<std::size_t>(static_cast<int>(which))];
        made.cells.push_back(median ? figure_text(*median) : "");
        made.width = std::max(display_width(made.top), display_width(made.bottom));
        for (const std::string& cell : made.cells) {
            made.width = std::max(made.width, display_width(cell));
        }
        columns.push_back(made);
    }
    // The answer names machines by their folders' names: shown as the rows
    // show them, nothing of a name working on the terminal.
    std::string text = terminal_safe(fleet_answer(table)) + "\n";
    // As many rates a block as fit beside the names.
    const std::size_t lead = name_width + 2 + runs_width;
    for (std::size_t first = 0; first < columns.size();) {
        std::size_t last = first + 1;
        std::size_t used = lead + 2 + columns[first].width;
        while (last < columns.size() && (width == 0 || used + 2 + columns[last].width <= width)) {
            used += 2 + columns[last].width;
            ++last;
        }
        std::vector<std::string> lines(table.machines.size() + 3);
        lines[0] = padded("", lead, false);
        lines[1] = padded(names[0], name_width, false) + "  " + padded(runs[0], runs_width, true);
        for (std::size_t row = 1; row < names.size(); ++row) {
            lines[row + 1] = padded(names[row], name_width, false) + "  " + padded(runs[row], runs_width, true);
        }
        for (std::size_t c = first; c < last; ++c) {
            // A measure's name once over its columns.
            const bool same_measure = c > first && columns[c].top == columns[c - 1].top;
            lines[0] += "  " + padded(same_measure ? "" : columns[c].top, columns[c].width, false);
            lines[1] += "  " + padded(columns[c].bottom, columns[c].width, false);
            for (std::size_t row = 0; row < columns[c].cells.size(); ++row) {
                lines[row + 2] += "  " + padded(columns[c].cells[row], columns[c].width, false);
            }
        }
        text += first == 0 ? "" : "\n";
        for (std::string& line : lines) {
            line.erase(line.find_last_not_of(' ') + 1);
            text += line + "\n";
        }
        first = last;
    }
    for (const std::string& note : fleet_notes(table)) {
        text += note + "\n";
    }
    return text;
}

}  // namespace strovane::compare
