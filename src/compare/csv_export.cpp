#include "compare/csv_export.hpp"

#include "compare/export_rows.hpp"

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

}  // namespace

std::string csv_export(const comparison_table& table) {
    std::string csv = std::string(csv_header) + "\r\n";
    for (const figure_row& row : figure_rows(table)) {
        const summary& figures = row.cell->figures;
        const bool has = figures.median.has_value();
        const bool compared = row.cell->mark != verdict::reference;
        csv += csv_field(info_of(row.which).name) + "," + csv_field(info_of(row.which).unit) + "," +
               csv_field(row.label->label) + "," + std::to_string(figures.runs) + "," +
               (has ? exact_text(*figures.median) : "") + "," + (has ? exact_text(figures.minimum) : "") + "," +
               (has ? exact_text(figures.maximum) : "") + "," + (row.cell->ratio ? exact_text(*row.cell->ratio) : "") +
               "," + (row.cell->p_value ? exact_text(*row.cell->p_value) : "") + "," +
               (compared ? std::to_string(row.cell->first_runs) : "") + "," + verdict_name(row.cell->mark) + "," +
               estimate_fields(row.cell->estimate) + "\r\n";
    }
    return csv;
}

bool is_own_csv(const std::string& content) {
    // Fields counted as a spreadsheet reads them: a comma inside quotes,
    // a quote doubled, a line end inside quotes belong to the field.
    std::size_t header_fields = 0;
    std::size_t fields = 1;
    bool quoted = false;
    bool header = true;
    const std::size_t header_end = content.find_first_of("\r\n");
    const std::string first_line = content.substr(0, header_end);
    if (first_line != csv_header && first_line != csv_verdicts_header && first_line != csv_start) {
        return false;
    }
    for (std::size_t at = 0; at < content.size(); ++at) {
        const char character = content[at];
        if (character == '"') {
            quoted = !quoted;
        } else if (character == ',' && !quoted) {
            ++fields;
        } else if ((character == '\n' || character == '\r') && !quoted) {
            if (character == '\r' && at + 1 < content.size() && content[at + 1] == '\n') {
                ++at;
            }
            if (header) {
                header_fields = fields;
                header = false;
            } else if (fields != header_fields) {
                return false;
            }
            fields = 1;
            // An empty line ends the rows; anything after it is the user's.
            if (at + 1 < content.size() && (content[at + 1] == '\n' || content[at + 1] == '\r')) {
                return false;
            }
        }
    }
    // Every row ends with its line end; text after the last is a row cut short.
    return !quoted && !header && content.back() == '\n';
}

}  // namespace strovane::compare
