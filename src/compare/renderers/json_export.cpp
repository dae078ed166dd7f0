#include "compare/renderers/json_export.hpp"

#include "compare/renderers/figure_answers.hpp"

#include <cmath>
#include <optional>

#include "compare/reading/utf8_text.hpp"
#include "compare/renderers/export_rows.hpp"
#include "generated/program_version.hpp"

namespace strovane::compare {
namespace {

// A JSON string is UTF-8: a byte that starts no valid sequence (a name from
// a file system that takes any bytes) becomes U+FFFD.
std::string json_string(const std::string& text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        const char character = text[at];
        // The shifts and comparisons below need the unsigned value: where char is signed, a byte
        // such as 0xC3 would be negative and pass for a control character.
        const auto byte = static_cast<unsigned char>(character);
        if (length == 0) {
            quoted += "\\ufffd";
            at += 1;
            continue;
        }
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hex_digits[byte >> 4];
            quoted += hex_digits[byte & 0x0F];
        } else {
            // A sequence of several bytes is copied whole, so valid text beyond ASCII stays as it
            // is and is not turned into escapes.
            quoted.append(text, at, length);
        }
        at += length;
    }
    return quoted + "\"";
}

// A name that is no valid UTF-8, kept for a reader who must find the file:
// every byte outside printable ASCII as \xHH, a backslash as \\.
std::string escaped_bytes(const std::string& text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string escaped;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        // Doubling the backslash keeps the text reversible: a name that really contains the
        // characters \xff comes out as \\xff, while the single byte 0xFF comes out as \xff. The
        // caller's json_string then doubles each backslash once more, which a JSON parser undoes.
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            escaped += "\\x";
            escaped += hex_digits[byte >> 4];
            escaped += hex_digits[byte & 0x0F];
        } else {
            escaped += character;
        }
    }
    return escaped;
}

// JSON has no inf or nan: a value that is not finite is null.
std::string json_number(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? exact_text(*value) : "null";
}

std::string json_count(const std::optional<int>& value) { return value ? std::to_string(*value) : "null"; }

// What a compared cell's runs could show: the smallest ratio, the runs a
// label the ratio asked for needs, the level the cell is held to; null for
// the first column.
std::string reach_members(const table_cell& cell) {
    // The level is a plain number with no empty state, so the mark decides whether it is written.
    // The other two members carry their own emptiness and become null through their helpers.
    const bool compared = cell.mark != verdict::reference;
    // The text starts with a comma because it continues an object that already has members; the
    // caller adds the closing brace.
    return ", \"detectable_ratio\": " + json_number(cell.detectable) +
           ", \"runs_needed\": " + json_count(cell.runs_needed) +
           ", \"level\": " + (compared ? exact_text(cell.level) : std::string("null"));
}

}  // namespace

std::string json_export(const comparison_table& table) {
    std::string json = "  \"version\": " + json_string(program_version) + ",\n  \"inputs\": [";
    bool first = true;
    for (const column& label : table.columns) {
        for (const run_results& run : label.runs) {
            json += std::string(first ? "" : ",") + "\n    {\"label\": " + json_string(label.label) +
                    ", \"file\": " + json_string(run.file) +
                    (valid_utf8(run.file) ? "" : ", \"file_bytes\": " + json_string(escaped_bytes(run.file))) +
                    ", \"time_stamp\": " + json_string(run.time_stamp) +
                    ", \"threads\": " + std::to_string(run.threads) + "}";
            first = false;
        }
    }
    json += "\n  ],\n  \"figures\": [";
    first = true;
    for (const figure_row& row : figure_rows(table)) {
        const summary& figures = row.cell->figures;
        const bool has = figures.median.has_value();
        const bool compared = row.cell->mark != verdict::reference;
        const std::string mark = verdict_name(row.cell->mark);
        const std::optional<ratio_estimate>& estimate = row.cell->estimate;
        json +=
            std::string(first ? "" : ",") + "\n    {\"figure\": " + json_string(info_of(row.which).name) +
            ", \"unit\": " + json_string(info_of(row.which).unit) + ", \"label\": " + json_string(row.label->label) +
            ", \"runs\": " + std::to_string(figures.runs) + ", \"median\": " + json_number(figures.median) +
            ", \"min\": " + json_number(has ? std::optional<double>(figures.minimum) : std::nullopt) +
            ", \"max\": " + json_number(has ? std::optional<double>(figures.maximum) : std::nullopt) +
            ", \"ratio_to_first\": " + json_number(row.cell->ratio) +
            ", \"p_value\": " + json_number(row.cell->p_value) +
            ", \"first_runs\": " + (compared ? std::to_string(row.cell->first_runs) : "null") +
            ", \"rounds\": " + (row.cell->rounds > 0 ? std::to_string(row.cell->rounds) : "null") +
            ", \"verdict\": " + (mark.empty() ? "null" : json_string(mark)) + ", \"ratio_estimate\": " +
            json_number(estimate ? std::optional<double>(estimate->estimate) : std::nullopt) +
            ", \"ratio_low\": " + json_number(estimate ? std::optional<double>(estimate->low) : std::nullopt) +
            ", \"ratio_high\": " + json_number(estimate ? std::optional<double>(estimate->high) : std::nullopt) +
            ", \"confidence\": " + json_number(estimate ? std::optional<double>(estimate->confidence) : std::nullopt) +
            reach_members(*row.cell) + "}";
        first = false;
    }
    json += "\n  ],\n  \"summaries\": [";
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        const column_summary& summary = table.summaries[c];
        const table_cell& overall = summary.overall;
        const std::string overall_mark = verdict_name(overall.mark);
        json += std::string(c == 1 ? "" : ",") + "\n    {\"label\": " + json_string(table.columns[c].label) +
                ", \"overall_ratio\": " + json_number(overall.ratio) +
                ", \"overall_p_value\": " + json_number(overall.p_value) +
                ", \"overall_verdict\": " + (overall_mark.empty() ? "null" : json_string(overall_mark)) +
                ", \"overall_runs\": " + std::to_string(overall.figures.runs) +
                ", \"first_overall_runs\": " + std::to_string(overall.first_runs) +
                ", \"overall_rounds\": " + (overall.rounds > 0 ? std::to_string(overall.rounds) : "null") +
                ", \"runs_without_every_rate\": " + std::to_string(summary.runs_without_score) +
                ", \"geometric_mean_ratio\": " + json_number(summary.geometric_mean) +
                ", \"rates\": " + std::to_string(summary.rates) + ", \"higher\": " + std::to_string(summary.higher) +
                ", \"lower\": " + std::to_string(summary.lower) +
                ", \"no_direction\": " + std::to_string(summary.no_direction) +
                ", \"within_noise\": " + std::to_string(summary.within) +
                ", \"same_within\": " + std::to_string(summary.same) +
                ", \"too_few_runs\": " + std::to_string(summary.too_few) +
                ", \"without_ratio\": " + std::to_string(summary.without_ratio) +
                ", \"figures_tested\": " + std::to_string(summary.figures_tested) +
                ", \"overall_detectable_ratio\": " + json_number(overall.detectable) +
                ", \"overall_runs_needed\": " + json_count(overall.runs_needed) + ", \"overall_estimate\": " +
                json_number(overall.estimate ? std::optional<double>(overall.estimate->estimate) : std::nullopt) +
                ", \"overall_low\": " +
                json_number(overall.estimate ? std::optional<double>(overall.estimate->low) : std::nullopt) +
                ", \"overall_high\": " +
                json_number(overall.estimate ? std::optional<double>(overall.estimate->high) : std::nullopt) +
                ", \"overall_confidence\": " +
                json_number(overall.estimate ? std::optional<double>(overall.estimate->confidence) : std::nullopt) +
                ", \"overall_level\": " + exact_text(overall.level) +
                ", \"answer\": " + (table.rounds_known ? json_string(rounds_answer(table, c)) : std::string("null")) +
                "}";
    }
    json += "\n  ],\n  \"short_of_runs\": [";
    for (std::size_t index = 0; index < table.short_of_runs.size(); ++index) {
        const runs_short& label = table.short_of_runs[index];
        json += std::string(index == 0 ? "" : ",") + "\n    {\"label\": " + json_string(label.label) +
                ", \"runs\": " + std::to_string(label.runs) +
                ", \"more_runs_needed\": " + std::to_string(label.more_runs_needed) + "}";
    }
    json += "\n  ],\n  \"unread\": [";
    for (std::size_t index = 0; index < table.unread.size(); ++index) {
        json += std::string(index == 0 ? "" : ",") + "\n    {\"line\": " + json_string(table.unread[index].line) +
                ", \"files\": " + std::to_string(table.unread[index].files) + "}";
    }
    json += "\n  ],\n  \"smallest_asked\": " + json_number(table.smallest) +
            ",\n  \"power\": " + exact_text(wanted_power) + "\n}\n";
    return sealed(json_start, json_seal, json);
}

std::string fleet_json_export(const fleet_table& table) {
    std::string json = "  \"version\": " + json_string(program_version) +
                       ",\n  \"fleet\": {\"machines\": " + std::to_string(table.machines.size()) +
                       ", \"runs\": " + std::to_string(table.runs) +
                       ", \"standing_out\": " + std::to_string(table.standing_out) +
                       ", \"tests_held\": " + std::to_string(table.tests) + ", \"level\": " + exact_text(table.level) +
                       ", \"answer\": " + json_string(fleet_answer(table)) + ", \"medians\": [";
    for (int index = 0; index < figure_count; ++index) {
        json += std::string(index == 0 ? "" : ", ") + "{\"figure\": " + json_string(info_of(figure_at(index)).name) +
                ", \"median\": " + json_number(table.fleet_median[static_cast<std::size_t>(index)]) + "}";
    }
    json += "]},\n  \"machines\": [";
    for (std::size_t m = 0; m < table.machines.size(); ++m) {
        const fleet_machine& machine = table.machines[m];
        json += std::string(m == 0 ? "" : ",") + "\n    {\"label\": " + json_string(machine.label) +
                ", \"runs\": " + std::to_string(machine.runs) +
                ", \"standing_out\": " + std::to_string(machine.standing_out) + ", \"files\": [";
        for (std::size_t f = 0; f < machine.files.size(); ++f) {
            json += std::string(f == 0 ? "" : ", ") + json_string(machine.files[f]);
        }
        json += "], \"figures\": [";
        for (int index = 0; index < figure_count; ++index) {
            const fleet_cell& cell = machine.cells[static_cast<std::size_t>(index)];
            const bool has = cell.figures.median.has_value();
            const std::string mark = verdict_name(cell.mark);
            json += std::string(index == 0 ? "" : ",") +
                    "\n      {\"figure\": " + json_string(info_of(figure_at(index)).name) +
                    ", \"median\": " + json_number(cell.figures.median) +
                    ", \"min\": " + json_number(has ? std::optional<double>(cell.figures.minimum) : std::nullopt) +
                    ", \"max\": " + json_number(has ? std::optional<double>(cell.figures.maximum) : std::nullopt) +
                    ", \"ratio_to_fleet\": " + json_number(cell.ratio) + ", \"p_value\": " + json_number(cell.p_value) +
                    ", \"others_runs\": " + std::to_string(cell.others) +
                    ", \"verdict\": " + (mark.empty() ? "null" : json_string(mark)) + "}";
        }
        json += "]}";
    }
    json += "\n  ]\n}\n";
    return sealed(json_start, json_seal, json);
}

}  // namespace strovane::compare
