#include "compare/exports.hpp"

#include <optional>

namespace strovane::compare {
namespace {

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char character : text) {
        quoted += character == '"' ? std::string("\"\"") : std::string(1, character);
    }
    return quoted + "\"";
}

std::string json_string(const std::string& text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hex_digits[byte >> 4];
            quoted += hex_digits[byte & 0x0F];
        } else {
            quoted += character;
        }
    }
    return quoted + "\"";
}

std::string json_number(const std::optional<double>& value) { return value ? exact_text(*value) : "null"; }

// A figure of a label, as the exports give it.
struct figure_row {
    figure which;
    const column* label;
    summary cell;
    std::optional<double> ratio;
};

std::vector<figure_row> figure_rows(const std::vector<column>& columns) {
    std::vector<figure_row> rows;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            rows.push_back({which, &columns[c], summarize(columns[c], which), ratio_to_first(columns, c, which)});
        }
    }
    return rows;
}

std::string markdown_cell(const std::string& text) {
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

std::string csv_export(const std::vector<column>& columns) {
    std::string csv = std::string(csv_header) + "\r\n";
    for (const figure_row& row : figure_rows(columns)) {
        const bool has = row.cell.median.has_value();
        csv += csv_field(info_of(row.which).name) + "," + csv_field(info_of(row.which).unit) + "," +
               csv_field(row.label->label) + "," + std::to_string(row.cell.runs) + "," +
               (has ? exact_text(*row.cell.median) : "") + "," + (has ? exact_text(row.cell.minimum) : "") + "," +
               (has ? exact_text(row.cell.maximum) : "") + "," + (row.ratio ? exact_text(*row.ratio) : "") + "\r\n";
    }
    return csv;
}

std::string json_export(const std::vector<column>& columns) {
    std::string json = std::string("{\n  ") + json_marker + ",\n  \"inputs\": [";
    bool first = true;
    for (const column& label : columns) {
        for (const run_results& run : label.runs) {
            json += std::string(first ? "" : ",") + "\n    {\"label\": " + json_string(label.label) +
                    ", \"file\": " + json_string(run.file) + ", \"time_stamp\": " + json_string(run.time_stamp) +
                    ", \"threads\": " + std::to_string(run.threads) + "}";
            first = false;
        }
    }
    json += "\n  ],\n  \"figures\": [";
    first = true;
    for (const figure_row& row : figure_rows(columns)) {
        const bool has = row.cell.median.has_value();
        json += std::string(first ? "" : ",") + "\n    {\"figure\": " + json_string(info_of(row.which).name) +
                ", \"unit\": " + json_string(info_of(row.which).unit) + ", \"label\": " +
                json_string(row.label->label) + ", \"runs\": " + std::to_string(row.cell.runs) +
                ", \"median\": " + json_number(row.cell.median) +
                ", \"min\": " + json_number(has ? std::optional<double>(row.cell.minimum) : std::nullopt) +
                ", \"max\": " + json_number(has ? std::optional<double>(row.cell.maximum) : std::nullopt) +
                ", \"ratio_to_first\": " + json_number(row.ratio) + "}";
        first = false;
    }
    json += "\n  ]\n}\n";
    return json;
}

std::string markdown_export(const std::vector<column>& columns) {
    std::string markdown = "| figure | unit |";
    std::string rule = "|---|---|";
    for (const column& label : columns) {
        markdown.append(" ").append(markdown_cell(label.label));
        if (label.runs.size() > 1) {
            markdown.append(" (median of ").append(std::to_string(label.runs.size())).append(")");
        }
        markdown += " |";
        rule += "---:|";
    }
    markdown += "\n" + rule + "\n";
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a
        // literal put before a temporary string.
        markdown.append("| ").append(markdown_cell(info_of(which).name));
        markdown.append(" | ").append(markdown_cell(info_of(which).unit)).append(" |");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            markdown.append(" ").append(markdown_cell(cell_text(columns, c, which))).append(" |");
        }
        markdown += "\n";
    }
    markdown += "\nRuns compared:\n\n| label | file | time stamp | threads |\n|---|---|---|---:|\n";
    for (const column& label : columns) {
        for (const run_results& run : label.runs) {
            markdown.append("| ").append(markdown_cell(label.label)).append(" | ").append(markdown_cell(run.file));
            markdown.append(" | ").append(markdown_cell(run.time_stamp)).append(" | ");
            markdown.append(std::to_string(run.threads)).append(" |\n");
        }
    }
    return markdown;
}

}  // namespace strovane::compare
