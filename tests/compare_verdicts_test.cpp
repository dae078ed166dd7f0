// strovane-compare's verdicts through the program's own entry: results files
// alike in every figure but the single-thread file handling, given as runs of
// two labels. The handling row must carry the ratio with the rank test's
// verdict in the table, the Markdown, the CSV and the JSON; every other rate,
// the same in all runs, must stay within the noise (or undecided), and the
// summary must count what differs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "compare/reading/figures.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/markdown_export.hpp"
#include "compare/renderers/number_format.hpp"
#include "support/report_reader.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

const std::string handling_line = "The system could process  ";

struct verdict_case {
    const char* what;
    std::vector<double> first;   // label "a"
    std::vector<double> second;  // label "b"
    std::vector<std::string> options;
    int exit_status;
    // The handling row's cell of the column after the first, as the table
    // and the Markdown show it; "" where nothing is tabled.
    std::string cell;
    // The other rates' mark and the summary of that column.
    std::string other_rates;
    std::string overall;
    // The CSV's handling row of label "b": its p-value (SciPy 1.10.1,
    // mannwhitneyu(..., method="exact"); "" where not asked) and verdict.
    std::string p_value;
    std::string verdict;
    std::string note;  // a line under the table, or "" for none
    std::string error = "";
};

std::vector<double> from(double start, int count, double step = 1.0) {
    std::vector<double> values;
    for (int index = 0; index < count; ++index) {
        values.push_back(start + step * index);
    }
    return values;
}

// The CSV line of `figure` and `label`, split at its commas (the figure's
// name is the one quoted field).
std::vector<std::string> csv_row(const std::string& csv, const std::string& figure, const std::string& label) {
    const std::string start = "\"" + figure + "\",";
    for (const std::string& line : test_support::split_lines(csv)) {
        if (line.rfind(start, 0) != 0) {
            continue;
        }
        std::vector<std::string> fields = {figure};
        std::string rest = line.substr(start.size());
        if (!rest.empty() && rest.back() == '\r') {
            rest.pop_back();
        }
        for (std::size_t at = 0;;) {
            const std::size_t comma = rest.find(',', at);
            fields.push_back(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) {
                break;
            }
            at = comma + 1;
        }
        if (fields.size() > 2 && fields[2] == label) {
            return fields;
        }
    }
    return {};
}

// The overall row of runs whose handling figure alone differs, its median
// `factor` times the first column's: the geometric mean of the rates' ratios and how
// they tally, counted from the layout's rates.
constexpr int rates = compare::figure_count - compare::figures_of_kind(compare::aggregate::improvement);
std::string overall_of(const std::string& verdict_and_ratio, double factor, const std::string& test,
                       const std::string& tally) {
    std::string overall = verdict_and_ratio;
    overall.append("x").append(compare::ratio_text(std::pow(factor, 1.0 / rates))).append(test);
    overall.append(" (of ").append(std::to_string(rates)).append(" rates: ").append(tally).append(")");
    return overall;
}
std::string tally(int differ, const char* how) {
    const std::string rest = std::to_string(rates - differ) + " ~";
    return differ == 0 ? rest : std::to_string(differ) + " " + how + ", " + rest;
}

TEST(CompareVerdicts, EachRatioCarriesWhatTheRunsCanTellInEveryOutput) {
    test_support::scratch_directory directory;
    const std::vector<std::string> made = test_support::small_results_files(directory, 1);
    ASSERT_EQ(made.size(), 1u);
    const std::string original = test_support::read_file(made[0]);
    const std::size_t line_start = original.find("\n" + handling_line) + 1;
    const std::size_t line_end = original.find('\n', line_start);
    ASSERT_NE(line_start, 0u);

    const verdict_case cases[] = {
        {"1+1",
         {100},
         {200},
         {},
         0,
         "? x2.00 n=1+1",
         "? x1.00 n=1+1",
         overall_of("? ", 200.0 / 100.0, " n=1+1", std::to_string(rates) + " ?"),
         "1",
         "too_few_runs",
         "Too few runs to tell a difference from the noise: a needs 3 more runs, b needs 3 more runs"},
        {"3+3 apart, still undecided",
         from(100, 3),
         from(200, 3),
         {},
         0,
         "? x1.99 n=3+3",
         "? x1.00 n=3+3",
         overall_of("? ", 201.0 / 101.0, " n=3+3", std::to_string(rates) + " ?"),
         "0.1",
         "too_few_runs",
         "Too few runs to tell a difference from the noise: a needs 1 more run, b needs 1 more run"},
        // 5+5 apart: the overall row, one test, tells the difference; no
        // figure can, held together with the others (its p above 0.05 / 15).
        {"5+5 apart: too few for every figure at once",
         from(100, 5),
         from(200, 5),
         {},
         0,
         "? x1.98 p=0.008 n=5+5",
         "? x1.00 p=1.00 n=5+5",
         overall_of("", 202.0 / 102.0, " p=0.008 n=5+5", std::to_string(rates) + " ?"),
         "0.007936507936507936",
         "too_few_for_figures",
         ""},
        {"6+6 apart: beyond the noise with every figure held together",
         from(100, 6),
         from(200, 6),
         {},
         0,
         "x1.98 p=0.002 n=6+6",
         "~ x1.00 p=1.00 n=6+6",
         overall_of("", 202.5 / 102.5, " p=0.002 n=6+6", tally(1, "higher")),
         "0.0021645021645021645",
         "beyond_noise",
         ""},
        {"6+6 interleaved: within the noise",
         from(100, 6, 2.0),
         from(101, 6, 2.0),
         {},
         0,
         "~ x1.01 p=0.70 n=6+6",
         "~ x1.00 p=1.00 n=6+6",
         overall_of("~ ", 106.0 / 105.0, " p=0.70 n=6+6", tally(0, "")),
         "0.6991341991341992",
         "within_noise",
         ""},
        {"4+6 apart",
         from(100, 4),
         from(200, 6),
         {},
         0,
         "? x2.00 p=0.010 n=4+6",
         "? x1.00 p=1.00 n=4+6",
         overall_of("", 202.5 / 101.5, " p=0.010 n=4+6", std::to_string(rates) + " ?"),
         "0.009523809523809525",
         "too_few_for_figures",
         ""},
        {"the second label as baseline",
         from(100, 6),
         from(200, 6),
         {"--baseline", "b"},
         0,
         "x0.51 p=0.002 n=6+6",
         "~ x1.00 p=1.00 n=6+6",
         overall_of("", 102.5 / 202.5, " p=0.002 n=6+6", tally(1, "lower")),
         "",
         "reference",
         ""},
        {"an unknown baseline",
         from(100, 5),
         from(200, 5),
         {"--baseline", "c"},
         2,
         "",
         "",
         "",
         "",
         "",
         "",
         "strovane-compare: --baseline c: no column has that label (a, b)\n"},
    };
    for (const verdict_case& example : cases) {
        SCOPED_TRACE(example.what);
        std::vector<std::string> inputs;
        int file_number = 0;
        for (const auto& [label, values] : {std::pair{"a", &example.first}, std::pair{"b", &example.second}}) {
            for (const double value : *values) {
                const std::string file = directory.file("run" + std::to_string(++file_number) + ".txt");
                std::ofstream(file, std::ios::binary) << original.substr(0, line_start) << handling_line << value
                                                      << " Files/sec." << original.substr(line_end);
                inputs.push_back(std::string(label) + "=" + file);
            }
        }
        const std::string csv = directory.file("figures.csv");
        const std::string json = directory.file("figures.json");
        std::remove(csv.c_str());
        std::remove(json.c_str());

        test_support::program_start plain;
        plain.arguments = example.options;
        plain.arguments.insert(plain.arguments.end(), inputs.begin(), inputs.end());
        test_support::program_start exports = plain;
        exports.arguments.insert(exports.arguments.begin(), {"--markdown", "--csv", csv, "--json", json});
        const test_support::program_run table = test_support::run_strovane_compare(plain);
        const test_support::program_run markdown = test_support::run_strovane_compare(exports);
        EXPECT_EQ(table.exit_status, example.exit_status) << table.standard_error;
        EXPECT_EQ(markdown.exit_status, example.exit_status) << markdown.standard_error;
        if (example.exit_status != 0) {
            EXPECT_EQ(table.standard_error, example.error);
            EXPECT_EQ(table.standard_output, "");
            EXPECT_FALSE(test_support::file_exists(csv));
            continue;
        }
        EXPECT_EQ(table.standard_error, "");

        // The figures' lines; each estimate stands on a line of its own under
        // its figure's, kept apart.
        std::vector<std::string> lines;
        std::string handling_estimate;
        for (const std::string& line : test_support::split_lines(table.standard_output)) {
            if (line.rfind("  estimated ", 0) != 0) {
                lines.push_back(line);
            } else if (lines.back().rfind("File handling, one thread", 0) == 0) {
                handling_estimate = line;
            }
        }
        // Heading, every figure, the overall row, the notes.
        const auto figures = static_cast<std::size_t>(compare::figure_count);
        ASSERT_GE(lines.size(), figures + 4) << table.standard_output;
        const bool baseline_b = example.options.size() == 2;
        EXPECT_LT(lines[0].find(baseline_b ? "b" : "a"), lines[0].find(baseline_b ? "a (" : "b")) << lines[0];
        for (std::size_t row = 1; row <= figures; ++row) {
            const bool rate = lines[row].find("improvement") == std::string::npos;
            const bool handling = lines[row].rfind("File handling, one thread", 0) == 0;
            if (handling) {
                EXPECT_TRUE(
                    lines[row].size() >= example.cell.size() &&
                    lines[row].compare(lines[row].size() - example.cell.size(), std::string::npos, example.cell) == 0)
                    << lines[row];
            } else if (rate) {
                EXPECT_TRUE(test_support::contains(lines[row], example.other_rates)) << lines[row];
            }
        }
        EXPECT_EQ(lines[figures + 1].rfind("overall", 0), 0u) << lines[figures + 1];
        EXPECT_TRUE(test_support::contains(lines[figures + 1], example.overall)) << lines[figures + 1];
        const std::string& last = lines.back();
        if (example.note.empty()) {
            EXPECT_FALSE(test_support::contains(last, "Too few runs")) << last;
        } else {
            EXPECT_EQ(last, example.note + " (at least 4 runs a label; 5 recommended).");
        }

        // The Markdown: the same cell in the same row, and the same note.
        const std::string& text = markdown.standard_output;
        EXPECT_TRUE(test_support::contains(text, "| File handling, one thread | files/s |")) << text;
        // The exports: the p-value to the last digit, the verdict, the runs.
        const std::vector<std::string> row = csv_row(test_support::read_file(csv), "File handling, one thread", "b");
        ASSERT_EQ(row.size(), compare::commas_in(compare::csv_header) + 1);
        // An estimate with its interval wherever the runs allow one, in the
        // table and the Markdown as in the exports.
        const bool estimated = example.first.size() * example.second.size() > 1 && example.verdict != "reference";
        const bool compared_estimated = example.first.size() * example.second.size() > 1;
        const std::vector<std::string> compared_row =
            csv_row(test_support::read_file(csv), "File handling, one thread", baseline_b ? "a" : "b");
        ASSERT_EQ(compared_row.size(), compare::commas_in(compare::csv_header) + 1);
        // A mark of too few runs was decided on no interval: its estimate
        // alone.
        const bool too_few = compared_row[10].rfind("too_few", 0) == 0;
        const std::string estimate_shown =
            compared_estimated ? "x" + compare::ratio_text(std::strtod(compared_row[11].c_str(), nullptr)) +
                                     (too_few ? " (too few runs for its interval)" : ", ")
                               : "";
        EXPECT_EQ(!handling_estimate.empty(), compared_estimated) << handling_estimate;
        EXPECT_TRUE(test_support::contains(handling_estimate, estimate_shown)) << handling_estimate;
        EXPECT_TRUE(test_support::contains(
            text, " " + example.cell + (compared_estimated ? "; estimated " + estimate_shown : std::string(" |\n"))))
            << text;
        EXPECT_TRUE(test_support::contains(text, "| overall | rates |")) << text;
        if (!example.note.empty()) {
            EXPECT_TRUE(test_support::contains(text, "\n" + example.note)) << text;
        }

        if (!example.p_value.empty()) {
            EXPECT_EQ(std::strtod(row[8].c_str(), nullptr), std::strtod(example.p_value.c_str(), nullptr)) << row[8];
            EXPECT_EQ(row[9], std::to_string(example.first.size()));
        }
        EXPECT_EQ(row[10], example.verdict);
        const std::string exported = test_support::read_file(json);
        EXPECT_TRUE(
            test_support::contains(exported, "\"label\": \"b\", \"runs\": " + std::to_string(example.second.size())));
        EXPECT_TRUE(test_support::contains(exported, "\"verdict\": \"" + example.verdict + "\", \"ratio_estimate\": "))
            << exported;
        EXPECT_EQ(!row[11].empty(), estimated) << row[11];
        if (estimated) {
            EXPECT_LE(std::strtod(row[12].c_str(), nullptr), std::strtod(row[11].c_str(), nullptr));
            EXPECT_GE(std::strtod(row[13].c_str(), nullptr), std::strtod(row[11].c_str(), nullptr));
        }
    }
}

}  // namespace
}  // namespace strovane
