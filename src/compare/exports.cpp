/*
 * Turns a comparison table into three texts: CSV, JSON and Markdown. The CSV and JSON writers walk
 * the same list of figure and column pairs, so their rows agree in content and order, while the
 * Markdown writer lays the figures out as tables cut into blocks by display width. Text from
 * outside passes through an escaper for its format before it is appended. Two checks read content
 * back and tell whether it still has the form the CSV or JSON writer gives it, so a change to a
 * writer's layout has to be matched in its check. Nothing here touches a file; the functions take
 * and return strings.
 */
#include "compare/exports.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "generated/program_version.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

// A text cell a spreadsheet would run as a formula (=, +, -, @, or a tab or
// carriage return before one) is given a leading apostrophe, the mark the
// spreadsheets themselves take for "text"; quoted where CSV needs it.
std::string csv_field(const std::string& raw) {
    // The test for empty comes first because front() on an empty string is undefined. Numbers are
    // appended by csv_export without passing through here, so a negative number keeps its bare
    // minus sign.
    const bool formula_like = !raw.empty() && std::string("=+-@\t\r").find(raw.front()) != std::string::npos;
    std::string text = formula_like ? "'" + raw : raw;
    // Tested on the text with its apostrophe already added: a label -a,b becomes '-a,b and then,
    // for its comma, "'-a,b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char character : text) {
        // A quote inside a quoted field is doubled, so a"b is written as "a""b".
        quoted += character == '"' ? std::string("\"\"") : std::string(1, character);
    }
    return quoted + "\"";
}

// How many bytes the valid UTF-8 sequence at `at` takes; 0 where none
// starts there (a stray continuation byte, an overlong or surrogate form, a
// sequence cut short).
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t offset) {
        // Past the end this yields 0, which is not a continuation byte, so a sequence cut short by
        // the end of the text fails the checks below without reading out of bounds.
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    const unsigned lead = byte(0);
    const auto continuation = [&](std::size_t offset) { return (byte(offset) & 0xC0u) == 0x80u; };
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are left out because they could only encode values below 0x80, which already have
    // a one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = byte(1);
        // The second byte is narrowed for two leads: after E0 it must be at least A0 (E0 9F BF
        // would be an overlong U+07FF), after ED below A0 (ED A0 80 would be the surrogate
        // U+D800). Its other bounds come from continuation(1).
        const bool allowed =
            (lead == 0xE0 && second >= 0xA0) || (lead == 0xED && second < 0xA0) || (lead != 0xE0 && lead != 0xED);
        return allowed && continuation(1) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = byte(1);
        // After F0 a second byte below 90 would be overlong; after F4 one of 90 or more would pass
        // U+10FFFF, the last code point.
        const bool allowed =
            (lead == 0xF0 && second >= 0x90) || (lead == 0xF4 && second < 0x90) || (lead != 0xF0 && lead != 0xF4);
        return allowed && continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// Steps from sequence to sequence and stops at the first zero length, so the loop cannot stall. An
// empty text counts as valid.
bool valid_utf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// A JSON string is UTF-8: a byte that starts no valid sequence (a name from
// a file system that takes any bytes) becomes U+FFFD.
std::string json_string(const std::string& text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        const char character = text[at];
        const auto byte = static_cast<unsigned char>(character);
        // Advances by a single byte, so reading resumes at the very next one. A three-byte
        // sequence that has lost its last byte, E2 82, therefore gives two replacement characters,
        // one for each byte.
        if (length == 0) {
            quoted += "\\ufffd";
            at += 1;
            continue;
        }
        // Quotes, backslashes and control bytes all have length 1, so the shared step at the end
        // of the loop moves past exactly the byte escaped here.
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hex_digits[byte >> 4];
            quoted += hex_digits[byte & 0x0F];
        } else {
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
        // Doubling the backslash keeps the result unambiguous: a name holding the four characters
        // \xff comes out as \\xff, while the single byte FF comes out as \xff.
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
    // An absent value and an infinite or NaN one both end as null, so a reader of the JSON cannot
    // tell them apart.
    return value && std::isfinite(*value) ? exact_text(*value) : "null";
}

// A figure of a label, as the exports give it.
struct figure_row {
    // The two pointers refer into the table the rows were built from and own nothing. They hold as
    // long as that table lives and its columns and cells are not moved.
    figure which;
    const column* label;
    const table_cell* cell;
};

// The figure is the outer loop and the column the inner one, so the rows of one figure stand
// together, first column first. A pair without a measured value still gets its row.
std::vector<figure_row> figure_rows(const comparison_table& table) {
    std::vector<figure_row> rows;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            rows.push_back({which, &table.columns[c], &table.cell(which, c)});
        }
    }
    return rows;
}

// A cell of the Markdown table, which goes to a terminal as often as into a
// file: control bytes escaped as on the console, '|' and '\' as Markdown
// needs.
std::string markdown_cell(const std::string& raw) {
    // This runs before the Markdown escaping, so a backslash in its result is escaped as well and
    // shows up literally in the rendered table.
    const std::string text = terminal_safe(raw, shown_name_bytes);
    std::string escaped;
    for (const char character : text) {
        if (character == '|' || character == '\\') {
            escaped += '\\';
        }
        // A table row must stay on one line, so a line end that is still in the text becomes a
        // space.
        escaped += character == '\n' || character == '\r' ? ' ' : character;
    }
    return escaped;
}

}  // namespace

// These words are part of the export format, so renaming one changes what readers of the files
// see. A mark outside the listed cases gives an empty name, which the CSV shows as an empty field
// and the JSON as null.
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
        case verdict::too_few_runs:
            return "too_few_runs";
        default:
            return "";
    }
}

// The estimate, its interval and its level, as CSV fields; empty where
// there is none.
std::string estimate_fields(const std::optional<ratio_estimate>& estimate) {
    // Three commas separate four empty fields, matching ratio_estimate, ratio_low, ratio_high and
    // confidence in the header, so the row keeps its field count.
    if (!estimate) {
        return ",,,";
    }
    return exact_text(estimate->estimate) + "," + exact_text(estimate->low) + "," + exact_text(estimate->high) + "," +
           exact_text(estimate->confidence);
}

// The fields follow csv_header in order, 15 to a row. is_own_csv compares each row's count with
// the header's, so a column has to be added in both places at once.
std::string csv_export(const comparison_table& table) {
    std::string csv = std::string(csv_header) + "\r\n";
    for (const figure_row& row : figure_rows(table)) {
        const summary& figures = row.cell->figures;
        // The minimum and maximum are plain doubles that start at 0, so they are written only
        // where there is a median; otherwise a missing figure would look like a measured 0.
        const bool has = figures.median.has_value();
        // A reference cell is not compared with anything, so its first_runs field stays empty.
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

// Uses the same start and seal constants that json_export hands to sealed; the two have to change
// together.
bool is_own_json(const std::string& content) { return seal_holds(content, json_start, json_seal); }

bool is_own_csv(const std::string& content) {
    // Fields counted as a spreadsheet reads them: a comma inside quotes,
    // a quote doubled, a line end inside quotes belong to the field.
    std::size_t header_fields = 0;
    std::size_t fields = 1;
    bool quoted = false;
    bool header = true;
    // Without a line end the whole content is taken as the first line. Empty content matches none
    // of the headers and returns here, so the call to back() at the end never sees an empty
    // string.
    const std::size_t header_end = content.find_first_of("\r\n");
    const std::string first_line = content.substr(0, header_end);
    if (first_line != csv_header && first_line != csv_verdicts_header && first_line != csv_start) {
        return false;
    }
    for (std::size_t at = 0; at < content.size(); ++at) {
        const char character = content[at];
        if (character == '"') {
            // A doubled quote flips the state twice and leaves it as it was, so "a""b" stays one
            // quoted field with no special case.
            quoted = !quoted;
        } else if (character == ',' && !quoted) {
            ++fields;
        } else if ((character == '\n' || character == '\r') && !quoted) {
            // CR LF counts as one line end. Without the skip, the LF would close a second line of
            // one field and the row check would fail.
            if (character == '\r' && at + 1 < content.size() && content[at + 1] == '\n') {
                ++at;
            }
            if (header) {
                // The expected count is taken from the content's own header, so the older forms
                // are checked against their own 8 or 11 fields and the present one against 15.
                header_fields = fields;
                header = false;
            } else if (fields != header_fields) {
                return false;
            }
            // A line with no commas is still one field, so counting restarts at 1 and not 0.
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

// Builds the members and the closing brace; the text has no opening brace of its own when it goes
// to sealed together with json_start.
std::string json_export(const comparison_table& table) {
    std::string json = "  \"version\": " + json_string(program_version) + ",\n  \"inputs\": [";
    // The flag spans both loops, because the runs of all columns form one flat array and the comma
    // depends on whether any run came before, not on the position within a column.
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
        // Kept as a string so that an empty name can be told from a real one and written as null.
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
            ", \"verdict\": " + (mark.empty() ? "null" : json_string(mark)) + ", \"ratio_estimate\": " +
            json_number(estimate ? std::optional<double>(estimate->estimate) : std::nullopt) +
            ", \"ratio_low\": " + json_number(estimate ? std::optional<double>(estimate->low) : std::nullopt) +
            ", \"ratio_high\": " + json_number(estimate ? std::optional<double>(estimate->high) : std::nullopt) +
            ", \"confidence\": " + json_number(estimate ? std::optional<double>(estimate->confidence) : std::nullopt) +
            "}";
        first = false;
    }
    json += "\n  ],\n  \"summaries\": [";
    // Starts at 1 because the first column is what the others are measured against. With a single
    // column the array stays empty.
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
                ", \"runs_without_every_rate\": " + std::to_string(summary.runs_without_score) +
                ", \"geometric_mean_ratio\": " + json_number(summary.geometric_mean) +
                ", \"rates\": " + std::to_string(summary.rates) + ", \"higher\": " + std::to_string(summary.higher) +
                ", \"lower\": " + std::to_string(summary.lower) +
                ", \"no_direction\": " + std::to_string(summary.no_direction) +
                ", \"within_noise\": " + std::to_string(summary.within) +
                ", \"too_few_runs\": " + std::to_string(summary.too_few) + "}";
    }
    json += "\n  ],\n  \"short_of_runs\": [";
    for (std::size_t index = 0; index < table.short_of_runs.size(); ++index) {
        // The number of further runs is the deciding minimum less the runs at hand, so it is
        // meaningful only for labels below that minimum.
        const runs_short& label = table.short_of_runs[index];
        json += std::string(index == 0 ? "" : ",") + "\n    {\"label\": " + json_string(label.label) +
                ", \"runs\": " + std::to_string(label.runs) +
                ", \"more_runs_needed\": " + std::to_string(fewest_runs_to_decide - label.runs) + "}";
    }
    json += "\n  ]\n}\n";
    return sealed(json_start, json_seal, json);
}

std::string markdown_export(const comparison_table& table) {
    const std::vector<column>& columns = table.columns;
    // Each cell as it is written, so that blocks are cut by what a reader sees.
    std::vector<std::string> headings;
    // Each column's list holds one entry per figure, in figure_at order, and then one for the
    // overall row. The writing loops rely on this: index picks a figure and back() the overall
    // cell.
    std::vector<std::vector<std::string>> cells(columns.size());
    std::vector<std::size_t> widths(columns.size(), 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        headings.push_back(markdown_cell(columns[c].label + runs_note(columns[c])));
        for (int index = 0; index < figure_count; ++index) {
            cells[c].push_back(markdown_cell(cell_text(table, c, figure_at(index))));
        }
        // The summaries are read only when there is more than one column. A lone column gets an
        // empty entry, which is never written because the overall row is left out too.
        cells[c].push_back(columns.size() > 1 ? markdown_cell(summary_text(table.summaries[c], c)) : "");
        widths[c] = display_width(headings[c]);
        for (const std::string& cell : cells[c]) {
            // The width is that of the widest cell or the heading, measured after escaping, since
            // the added backslashes take up room too.
            widths[c] = std::max(widths[c], display_width(cell));
        }
    }
    std::size_t lead_width = 0;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        // The 7 is the frame around the two leading cells: "| " before the name, " | " between and
        // " |" after the unit, 2 + 3 + 2. A name of width 10 with a unit of width 4 needs 21.
        lead_width = std::max(lead_width, display_width(info_of(which).name) + display_width(info_of(which).unit) + 7);
    }
    std::string markdown;
    // Each block is a list of column indexes and becomes a complete table that repeats the figure
    // and unit cells. The blank line between blocks keeps Markdown from reading them as one table.
    for (const std::vector<std::size_t>& block : column_blocks(widths, lead_width)) {
        if (!markdown.empty()) {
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
    // The blank line ends the last table; without it the first note would be read as another row.
    markdown += "\n";
    for (const std::string& note : table_notes(table)) {
        markdown.append(markdown_cell(note)).append("\n\n");
    }
    markdown += "Runs compared:\n\n| label | file | time stamp | threads |\n|---|---|---|---:|\n";
    for (const column& label : columns) {
        const std::vector<std::size_t> listed = listed_runs(label);
        for (std::size_t k = 0; k < listed.size(); ++k) {
            const run_results& run = label.runs[listed[k]];
            // A jump in the listed indexes becomes one row giving the number left out: 7 after 1
            // gives 7 - 1 - 1 = 5 more runs. The indexes are unsigned, so this needs them in
            // ascending order. Runs left out before the first or after the last listed index get
            // no such row.
            if (k > 0 && listed[k] != listed[k - 1] + 1) {
                markdown.append("| ").append(markdown_cell(label.label)).append(" | ... ");
                markdown.append(std::to_string(listed[k] - listed[k - 1] - 1)).append(" more runs | | |\n");
            }
            markdown.append("| ").append(markdown_cell(label.label)).append(" | ").append(markdown_cell(run.file));
            markdown.append(" | ").append(markdown_cell(run.time_stamp)).append(" | ");
            markdown.append(std::to_string(run.threads)).append(" |\n");
        }
    }
    return markdown;
}

}  // namespace strovane::compare
