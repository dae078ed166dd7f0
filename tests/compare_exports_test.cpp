// strovane-compare's exports read back by other programs: the CSV by
// Python's csv module, the JSON by its json module. Each must give the
// figures the program computes, to the last bit; the Markdown table goes to
// standard output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "compare/model/comparison.hpp"
#include "compare/reading/results_reading.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/markdown_export.hpp"
#include "generated/program_version.hpp"
#include "support/report_reader.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

// Reads both exports and prints one line per figure and label of each:
// "csv|json <TAB> figure <TAB> label <TAB> runs <TAB> median <TAB> min <TAB> max <TAB> ratio <TAB> p
// <TAB> first column's runs <TAB> verdict", then "inputs <TAB> N" and each label's summary from the JSON.
const char* const reader_script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
header, seal = rows[0], rows[-1]
if seal[0].startswith('# strovane-compare content digest ') and len(seal) == len(header):
    print('seal')
for row in csv.DictReader(line for line in open(sys.argv[1], newline='', encoding='utf-8')
                          if not line.startswith('#')):
    if row['figure'] == 'overall':
        print('\t'.join(['csv_overall', row['label'], row['runs'], row['median'], row['ratio_to_first'],
                         row['p_value'], row['verdict'], row['ratio_estimate'], row['ratio_low'], row['ratio_high'],
                         row['confidence'], row['level']]))
        continue
    print('\t'.join(['csv', row['figure'], row['label'], row['runs'], row['median'], row['min'], row['max'],
                     row['ratio_to_first'], row['p_value'], row['first_runs'], row['verdict']]))
with open(sys.argv[2], encoding='utf-8') as f:
    data = json.load(f)
assert data['generator'] == 'strovane-compare'
print('version\t' + data['version'])
def text(value):
    return '' if value is None else repr(float(value))
for row in data['figures']:
    print('\t'.join(['json', row['figure'], row['label'], str(row['runs']), text(row['median']), text(row['min']),
                     text(row['max']), text(row['ratio_to_first']), text(row['p_value']),
                     '' if row['first_runs'] is None else str(row['first_runs']), row['verdict'] or '']))
print('inputs\t' + str(len(data['inputs'])) + '\t' + ' '.join(str(i['threads']) for i in data['inputs']))
for row in data['summaries']:
    print('\t'.join(['summary', row['label'], text(row['geometric_mean_ratio']), str(row['rates']),
                     str(row['higher']), str(row['lower']), str(row['within_noise']), str(row['too_few_runs']),
                     text(row['overall_ratio']), text(row['overall_p_value']), row['overall_verdict'] or '',
                     str(row['overall_runs']), str(row['first_overall_runs']), str(row['no_direction']),
                     text(row['overall_estimate']), text(row['overall_low']), text(row['overall_high']),
                     text(row['overall_confidence']), text(row['overall_level'])]))
)";

// Splits a line of the reader script at its tabs and keeps empty fields, so that a position in the
// result matches a position in the script's join. An empty line gives an empty vector, so a caller
// that takes front() needs a line with text.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    // std::getline yields no field after a final separator: "a\t\t" gives "a" and "" from the
    // loop, and the third, empty field is added here. Without it a row whose last column is empty
    // would come out one field short and fail the size checks below.
    if (!line.empty() && line.back() == '\t') {
        fields.push_back("");
    }
    return fields;
}

// "" for a missing figure, else the double it reads as.
std::optional<double> read_back(const std::string& text) {
    // The script prints JSON figures with repr, which Python makes precise enough to read back as
    // the same double, and passes CSV text through untouched. That is why the test can compare
    // with EXPECT_EQ and no tolerance.
    return text.empty() ? std::nullopt : std::optional<double>(std::strtod(text.c_str(), nullptr));
}

TEST(CompareExports, CsvAndJsonReadBackAsTheFiguresToTheLastBit) {
    if (std::system("python3 -c 'import csv, json' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed (apt-get install python3)";
    }
    test_support::scratch_directory directory;
    const std::vector<std::string> files = test_support::small_results_files(directory, 3);
    ASSERT_EQ(files.size(), 3u);
    const std::string label_a = "laptop, \"quiet\"";  // a comma and quotes for the CSV
    const std::string label_b = "vm \xe6\xb8\xac\xe8\xa9\xa6";

    test_support::program_start start;
    start.arguments = {"--csv",
                       directory.file("figures.csv"),
                       "--json",
                       directory.file("figures.json"),
                       "--markdown",
                       label_a + "=" + files[0],
                       label_a + "=" + files[1],
                       label_b + "=" + files[2]};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;

    // What the program computes from the same files.
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (std::size_t index = 0; index < files.size(); ++index) {
        runs.emplace_back(index < 2 ? label_a : label_b, compare::read_results_file(files[index]).run);
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    const std::vector<compare::column>& columns = table.columns;

    const std::string script = directory.file("read_exports.py");
    std::ofstream(script) << reader_script;
    test_support::program_start reader;
    reader.arguments = {script, directory.file("figures.csv"), directory.file("figures.json")};
    const test_support::program_run read = test_support::run_program("python3", reader);
    ASSERT_EQ(read.exit_status, 0) << read.standard_error;

    std::map<std::string, int> rows_per_export;
    for (const std::string& line : test_support::split_lines(read.standard_output)) {
        const std::vector<std::string> fields = fields_of(line);
        if (fields.front() == "seal") {
            ++rows_per_export["seal"];
            continue;
        }
        if (fields.front() == "version") {
            EXPECT_EQ(fields[1], program_version) << "the version that wrote the export";
            ++rows_per_export["version"];
            continue;
        }
        if (fields.front() == "inputs") {
            EXPECT_EQ(fields[1], "3");
            EXPECT_EQ(fields[2], "2 2 2");
            continue;
        }
        if (fields.front() == "csv_overall") {
            // Each label's overall as the table's last rows: its runs' scores
            // and, against the first, the ratio, mark and interval decided on.
            ASSERT_EQ(fields.size(), 12u) << line;
            const std::size_t c = fields[1] == label_a ? 0 : 1;
            const compare::table_cell& overall = table.summaries[c].overall;
            EXPECT_EQ(fields[2], std::to_string(overall.figures.runs)) << line;
            EXPECT_EQ(read_back(fields[3]), overall.figures.median) << line;
            EXPECT_EQ(read_back(fields[4]), overall.ratio) << line;
            EXPECT_EQ(read_back(fields[5]), overall.p_value) << line;
            EXPECT_EQ(fields[6], c == 0 ? "reference" : "too_few_runs") << line;
            if (c == 1) {
                ASSERT_TRUE(overall.estimate.has_value());
                EXPECT_EQ(read_back(fields[7]), overall.estimate->estimate) << line;
                EXPECT_EQ(read_back(fields[8]), overall.estimate->low) << line;
                EXPECT_EQ(read_back(fields[9]), overall.estimate->high) << line;
                EXPECT_EQ(read_back(fields[10]), overall.estimate->confidence) << line;
                EXPECT_EQ(read_back(fields[11]), overall.level) << line;
            }
            ++rows_per_export["csv_overall"];
            continue;
        }
        if (fields.front() == "summary") {
            ASSERT_EQ(fields.size(), 19u) << line;
            const compare::column_summary& summary = table.summaries[1];
            EXPECT_EQ(fields[1], label_b);
            EXPECT_EQ(read_back(fields[2]), summary.geometric_mean) << line;
            const std::string rates =
                std::to_string(compare::figure_count - compare::figures_of_kind(compare::aggregate::improvement));
            EXPECT_EQ(fields[3], rates) << "the rate figures, not the improvements";
            EXPECT_EQ(fields[7], rates) << "2 + 1 runs decide nothing";
            EXPECT_EQ(read_back(fields[8]), summary.overall.ratio) << line;
            EXPECT_EQ(read_back(fields[9]), summary.overall.p_value) << line;
            EXPECT_EQ(fields[10], "too_few_runs") << line;
            EXPECT_EQ(fields[11], "1") << line;
            EXPECT_EQ(fields[12], "2") << line;
            EXPECT_EQ(fields[13], "0") << line;
            ASSERT_TRUE(summary.overall.estimate.has_value());
            EXPECT_EQ(read_back(fields[14]), summary.overall.estimate->estimate) << line;
            EXPECT_EQ(read_back(fields[15]), summary.overall.estimate->low) << line;
            EXPECT_EQ(read_back(fields[16]), summary.overall.estimate->high) << line;
            EXPECT_EQ(read_back(fields[17]), summary.overall.estimate->confidence) << line;
            EXPECT_EQ(read_back(fields[18]), summary.overall.level) << line;
            ++rows_per_export["summary"];
            continue;
        }
        ASSERT_EQ(fields.size(), 11u) << line;
        ++rows_per_export[fields[0]];
        int figure_index = 0;
        while (figure_index < compare::figure_count &&
               fields[1] != compare::info_of(compare::figure_at(figure_index)).name) {
            ++figure_index;
        }
        ASSERT_LT(figure_index, compare::figure_count) << line;
        const std::size_t c = fields[2] == label_a ? 0 : 1;
        ASSERT_EQ(columns[c].label, fields[2]) << line;
        const compare::figure which = compare::figure_at(figure_index);
        const compare::summary cell = compare::summarize(columns[c], which);
        EXPECT_EQ(fields[3], std::to_string(cell.runs)) << line;
        EXPECT_EQ(read_back(fields[4]), cell.median) << line;
        EXPECT_EQ(read_back(fields[5]), cell.minimum) << line;
        EXPECT_EQ(read_back(fields[6]), cell.maximum) << line;
        EXPECT_EQ(read_back(fields[7]), compare::ratio_to_first(columns, c, which)) << line;
        EXPECT_EQ(read_back(fields[8]), table.cell(which, c).p_value) << line;
        EXPECT_EQ(fields[9], c == 0 ? "" : "2") << line;
        // An improvement is the ratio of two rates marked themselves: never
        // tested on its own.
        EXPECT_EQ(fields[10], c == 0                                ? "reference"
                              : compare::info_of(which).improvement ? "not_tested"
                                                                    : "too_few_runs")
            << line;
    }
    EXPECT_EQ(rows_per_export["csv"], compare::figure_count * 2);
    EXPECT_EQ(rows_per_export["csv_overall"], 2);
    EXPECT_EQ(rows_per_export["json"], compare::figure_count * 2);
    EXPECT_EQ(rows_per_export["summary"], 1);
    EXPECT_EQ(rows_per_export["version"], 1);
    EXPECT_EQ(rows_per_export["seal"], 1);

    // The Markdown table on standard output, and the runs below it.
    EXPECT_EQ(run.standard_output.rfind("| figure | unit | laptop, \"quiet\" (median of 2) | " + label_b + " |\n", 0),
              0u)
        << run.standard_output;
    EXPECT_TRUE(test_support::contains(run.standard_output, "|---|---|---:|---:|"));
    for (const std::string& file : files) {
        EXPECT_TRUE(test_support::contains(run.standard_output, "| " + file + " |")) << file;
    }

    // An export is written over only where it is one: a second run replaces
    // both; a file of the user's under the name is refused and kept.
    const test_support::program_run again = test_support::run_strovane_compare(start);
    EXPECT_EQ(again.exit_status, 0) << again.standard_error;
    std::ofstream(directory.file("notes.csv")) << "my,own,table\n";
    test_support::program_start over_notes;
    over_notes.arguments = {"--csv", directory.file("notes.csv"), files[0]};
    const test_support::program_run refused = test_support::run_strovane_compare(over_notes);
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_TRUE(test_support::contains(refused.standard_error, "is not a CSV export of strovane-compare"))
        << refused.standard_error;
    EXPECT_EQ(test_support::read_file(directory.file("notes.csv")), "my,own,table\n");

    // An export of an earlier version, which had no seal, cannot be told
    // from one edited since: it is kept as the user's.
    const std::string older =
        "figure,unit,label,runs,median,min,max,ratio_to_first\r\n\"File handling, one "
        "thread\",files/s,a,1,5,5,5,\r\n";
    std::ofstream(directory.file("older.csv"), std::ios::binary) << older;
    test_support::program_start over_older;
    over_older.arguments = {"--csv", directory.file("older.csv"), files[0]};
    const test_support::program_run kept = test_support::run_strovane_compare(over_older);
    EXPECT_EQ(kept.exit_status, 2) << kept.standard_error;
    EXPECT_EQ(test_support::read_file(directory.file("older.csv")), older);
}

// Names from outside in the exports: a label a spreadsheet would run as a
// formula is written as text, and a file name that is no UTF-8 (Linux takes
// any bytes) leaves the JSON valid, the name's bytes kept escaped beside it.
TEST(CompareExports, NamesFromOutsideNeitherRunInASpreadsheetNorBreakTheJson) {
    if (std::system("python3 -c 'import csv, json' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed (apt-get install python3)";
    }
    test_support::scratch_directory directory;
    const std::vector<std::string> files = test_support::small_results_files(directory, 2);
    ASSERT_EQ(files.size(), 2u);
    // The bytes ff and fe occur nowhere in valid UTF-8. The file's content is a copy of a good
    // results file, so that the name is the only odd thing about it.
    const std::string odd_name = directory.file("run-\xff\xfe.txt");
    std::ofstream(odd_name, std::ios::binary) << test_support::read_file(files[1]);

    test_support::program_start start;
    // The text before "=" is the label. These two start with "+" and "@", which spreadsheets take
    // as the start of a formula.
    start.arguments = {"--csv",
                       directory.file("f.csv"),
                       "--json",
                       directory.file("f.json"),
                       "+HYPERLINK(\"http://x\")=" + files[0],
                       "@SUM(A1)=" + odd_name};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;

    const std::string script = directory.file("read.py");
    // Prints the distinct CSV labels on one line, then for each input whether its name ends in two
    // replacement characters and the last 16 characters of its file_bytes, or nothing where that
    // member is absent.
    std::ofstream(script) << R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print('|'.join(sorted({row['label'] for row in csv.DictReader(l for l in f if not l.startswith('#'))})))
with open(sys.argv[2], encoding='utf-8') as f:
    data = json.load(f)
print('|'.join(str(i['file'].endswith('run-\ufffd\ufffd.txt')) + ' ' + i.get('file_bytes', '')[-16:]
               for i in data['inputs']))
)";
    test_support::program_start reader;
    reader.arguments = {script, directory.file("f.csv"), directory.file("f.json")};
    const test_support::program_run read = test_support::run_program("python3", reader);
    // Both files are opened as strict UTF-8, so a raw ff or fe in either would stop the script
    // with a decoding error.
    ASSERT_EQ(read.exit_status, 0) << read.standard_error;
    // Both labels come back with an apostrophe in front, which makes them text; "+" sorts before
    // "@". The first input has a plain name and no file_bytes, hence "False " with nothing after
    // the space. In the second each bad byte became one replacement character, and the escaped
    // name is exactly 16 characters: "run-", two escapes of four characters each, and ".txt".
    EXPECT_EQ(read.standard_output,
              "'+HYPERLINK(\"http://x\")|'@SUM(A1)\n"
              "False |True run-\\xff\\xfe.txt\n");
}

}  // namespace
}  // namespace strovane
