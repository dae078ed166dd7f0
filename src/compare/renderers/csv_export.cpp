#include "compare/renderers/csv_export.hpp"

#include "compare/renderers/export_rows.hpp"
#include "compare/renderers/figure_answers.hpp"

namespace strovane::compare {
namespace {

// A text cell a spreadsheet would run as a formula (=, +, -, @, or a tab or
// carriage return before one) is given a leading apostrophe, the mark the
// spreadsheets themselves take for "text"; quoted where CSV needs it.
std::string csv_field(const std::string& raw) {
    const bool formula_like = !raw.empty() && std::string("=+-@\t\r").find(raw.front()) != std::string::npos;
    std::string text = formula_like ? "'" + raw : raw;
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char character : text) {
        quoted += character == '"' ? std::string("\"\"") : std::string(1, character);
    }
    return quoted + "\"";
}

// The estimate, its interval and its level, as CSV fields; empty where
// there is none.
std::string estimate_fields(const std::optional<ratio_estimate>& estimate) {
    if (!estimate) {
        return ",,,";
    }
    return exact_text(estimate->estimate) + "," + exact_text(estimate->low) + "," + exact_text(estimate->high) + "," +
           exact_text(estimate->confidence);
}

std::string optional_field(const std::optional<double>& value) { return value ? exact_text(*value) : ""; }
std::string optional_field(const std::optional<int>& value) { return value ? std::to_string(*value) : ""; }

// What a cell's runs could show: the smallest ratio, the runs the ratio
// asked for needs, the level; empty for the first column.
std::string reach_fields(const table_cell& cell) {
    if (cell.mark == verdict::reference) {
        return ",,";
    }
    return optional_field(cell.detectable) + "," + optional_field(cell.runs_needed) + "," + exact_text(cell.level);
}

// The label's overall score: what its runs could show, and need.
std::string overall_fields(const comparison_table& table, const column& label) {
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        if (&table.columns[c] == &label) {
            const table_cell& overall = table.summaries[c].overall;
            return optional_field(overall.detectable) + "," + optional_field(overall.runs_needed);
        }
    }
    return ",";
}

// A row of the export: a figure's, or a label's overall with the answer
// its rounds came to.
std::string row_of(const comparison_table& table, const std::string& name, const std::string& unit, const column& label,
                   const table_cell& cell, const std::string& answer = "") {
    const summary& figures = cell.figures;
    const bool has = figures.median.has_value();
    const bool compared = cell.mark != verdict::reference;
    return csv_field(name) + "," + csv_field(unit) + "," + csv_field(label.label) + "," + std::to_string(figures.runs) +
           "," + (has ? exact_text(*figures.median) : "") + "," + (has ? exact_text(figures.minimum) : "") + "," +
           (has ? exact_text(figures.maximum) : "") + "," + (cell.ratio ? exact_text(*cell.ratio) : "") + "," +
           (cell.p_value ? exact_text(*cell.p_value) : "") + "," + (compared ? std::to_string(cell.first_runs) : "") +
           "," + verdict_name(cell.mark) + "," + estimate_fields(cell.estimate) + "," + reach_fields(cell) + "," +
           overall_fields(table, label) + "," + (cell.rounds > 0 ? std::to_string(cell.rounds) : "") + "," +
           csv_field(answer) + "\r\n";
}

}  // namespace

std::string csv_export(const comparison_table& table) {
    std::string csv = std::string(csv_header) + "\r\n";
    for (const figure_row& row : figure_rows(table)) {
        csv += row_of(table, info_of(row.which).name, info_of(row.which).unit, *row.label, *row.cell);
    }
    // Each label's overall, as the table's last row: its scores (each run's
    // geometric mean of its rates), and against the first column the
    // overall's ratio, mark and the interval it was decided on.
    if (table.columns.size() > 1) {
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            csv += row_of(table, "overall", "rates", table.columns[c], table.summaries[c].overall,
                          table.rounds_known ? rounds_answer(table, c) : "");
        }
    }
    return sealed_at_end(csv, csv_seal);
}

std::string fleet_csv_export(const fleet_table& table) {
    std::string csv = std::string(fleet_csv_header) + "\r\n";
    bool first = true;
    for (const fleet_machine& machine : table.machines) {
        for (int index = 0; index < figure_count; ++index) {
            const figure which = figure_at(index);
            const fleet_cell& cell = machine.cells[static_cast<std::size_t>(index)];
            const bool has = cell.figures.median.has_value();
            csv += csv_field(info_of(which).name) + "," + csv_field(info_of(which).unit) + "," +
                   csv_field(machine.label) + "," + std::to_string(cell.figures.runs) + "," +
                   (has ? exact_text(*cell.figures.median) : "") + "," + (has ? exact_text(cell.figures.minimum) : "") +
                   "," + (has ? exact_text(cell.figures.maximum) : "") + "," +
                   optional_field(table.fleet_median[static_cast<std::size_t>(index)]) + "," +
                   optional_field(cell.ratio) + "," + optional_field(cell.p_value) + "," + std::to_string(cell.others) +
                   "," + verdict_name(cell.mark) + "," + std::to_string(table.tests) + "," +
                   (first ? csv_field(fleet_answer(table)) : "") + "\r\n";
            first = false;
        }
    }
    return sealed_at_end(csv, fleet_csv_seal);
}

}  // namespace strovane::compare
