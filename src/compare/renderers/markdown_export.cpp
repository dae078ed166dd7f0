#include "compare/renderers/markdown_export.hpp"

#include <algorithm>
#include <optional>

#include "compare/renderers/figure_answers.hpp"
#include "compare/renderers/fleet_text.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/runs_listed.hpp"
#include "compare/renderers/table_texts.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

// A cell of the Markdown table, which goes to a terminal as often as into a
// file: control bytes escaped as on the console, '|' and '\' as Markdown
// needs.
// A cell's text, or a line's (`most_bytes` as long as it may be), made safe:
// no character of a terminal's control, no cell's edge, on one line.
std::string markdown_cell(const std::string& raw, std::size_t most_bytes = shown_name_bytes) {
    const std::string text = terminal_safe(raw, most_bytes);
    std::string escaped;
    for (const char character : text) {
        if (character == '|' || character == '\\') {
            escaped += '\\';
        }
        escaped += character == '\n' || character == '\r' ? ' ' : character;
    }
    return escaped;
}

}  // namespace

std::string markdown_export(const comparison_table& table) {
    const std::vector<column>& columns = table.columns;
    // Each cell as it is written, so that blocks are cut by what a reader sees.
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> cells(columns.size());
    std::vector<std::size_t> widths(columns.size(), 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        headings.push_back(markdown_cell(columns[c].label + runs_note(columns[c])));
        for (int index = 0; index < figure_count; ++index) {
            const table_cell& cell = table.cell(figure_at(index), c);
            const std::string estimate = c > 0 ? cell_estimate_text(cell) : "";
            const bool needs = table.smallest && c > 0 && cell.mark != verdict::none &&
                               cell.mark != verdict::not_tested && !answered(cell.mark);
            cells[c].push_back(markdown_cell(cell_text(table, c, figure_at(index)) +
                                             (estimate.empty() ? "" : "; estimated " + estimate) +
                                             (needs ? "; " + needs_text(*table.smallest, cell) : "")));
        }
        const std::string overall_estimate = c > 0 ? cell_estimate_text(table.summaries[c].overall) : "";
        cells[c].push_back(columns.size() > 1
                               ? markdown_cell(summary_text(table.summaries[c], c) +
                                               (overall_estimate.empty() ? "" : "; estimated " + overall_estimate))
                               : "");
        widths[c] = display_width(headings[c]);
        for (const std::string& cell : cells[c]) {
            widths[c] = std::max(widths[c], display_width(cell));
        }
    }
    std::size_t lead_width = 0;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        lead_width = std::max(lead_width, display_width(info_of(which).name) + display_width(info_of(which).unit) + 7);
    }
    // The answer first, as the page gives it.
    std::string markdown;
    for (std::size_t c = 1; c < columns.size(); ++c) {
        const std::string answer = rounds_answer(table, c);
        if (!answer.empty()) {
            markdown.append("**").append(markdown_cell(answer, 4 * answer.size())).append("**\n\n");
        }
    }
    for (const std::vector<std::size_t>& block : column_blocks(widths, lead_width)) {
        if (markdown.find("| figure | unit |") != std::string::npos) {
            markdown += "\n";
        }
        markdown += "| figure | unit |";
        std::string rule = "|---|---|";
        for (const std::size_t c : block) {
            markdown.append(" ").append(headings[c]).append(" |");
            rule += "---:|";
        }
        markdown += "\n" + rule + "\n";
        for (int index = 0; index < figure_count; ++index) {
            const figure which = figure_at(index);
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a
            // literal put before a temporary string.
            markdown.append("| ").append(markdown_cell(info_of(which).name));
            markdown.append(" | ").append(markdown_cell(info_of(which).unit)).append(" |");
            for (const std::size_t c : block) {
                markdown.append(" ").append(cells[c][static_cast<std::size_t>(index)]).append(" |");
            }
            markdown += "\n";
        }
        if (columns.size() > 1) {
            markdown += "| overall | rates |";
            for (const std::size_t c : block) {
                markdown.append(" ").append(cells[c].back()).append(" |");
            }
            markdown += "\n";
        }
    }
    markdown += "\n";
    for (const std::string& note : table_notes(table)) {
        markdown.append(markdown_cell(note)).append("\n\n");
    }
    markdown += "Runs compared:\n\n| label | file | time stamp | threads |\n|---|---|---|---:|\n";
    for (const listed_run& row : listed_runs(columns)) {
        const std::string label = markdown_cell(row.label->label);
        if (row.left_out_before > 0) {
            markdown.append("| ").append(label).append(" | ... ");
            markdown.append(std::to_string(row.left_out_before)).append(" more runs | | |\n");
        }
        markdown.append("| ").append(label).append(" | ").append(markdown_cell(row.run->file));
        markdown.append(" | ").append(markdown_cell(row.run->time_stamp)).append(" | ");
        markdown.append(std::to_string(row.run->threads)).append(" |\n");
    }
    return markdown;
}

std::string fleet_markdown_export(const fleet_table& table) {
    const std::string answer = fleet_answer(table);
    std::string markdown = "**" + markdown_cell(answer, 4 * answer.size()) + "**\n\n| machine | runs |";
    std::string rule = "|---|---:|";
    const std::vector<figure> rates = fleet_rates();
    for (const figure which : rates) {
        markdown.append(" ").append(markdown_cell(info_of(which).name)).append(" |");
        rule += "---|";
    }
    markdown += "\n" + rule + "\n";
    for (std::size_t m = 0; m < table.machines.size(); ++m) {
        markdown.append("| ").append(markdown_cell(table.machines[m].label)).append(" | ");
        markdown.append(std::to_string(table.machines[m].runs)).append(" |");
        for (const figure which : rates) {
            markdown.append(" ").append(markdown_cell(fleet_cell_text(table.cell(m, which)))).append(" |");
        }
        markdown += "\n";
    }
    markdown.append("| the fleet's median | ").append(std::to_string(table.runs)).append(" |");
    for (const figure which : rates) {
        const std::optional<double>& median = table.fleet_median[static_cast<std::size_t>(static_cast<int>(which))];
        markdown.append(" ").append(median ? figure_text(*median) : "").append(" |");
    }
    markdown += "\n\n";
    for (const std::string& note : fleet_notes(table)) {
        markdown.append(markdown_cell(note, 4 * note.size())).append("\n");
    }
    return markdown;
}

}  // namespace strovane::compare
