// strovane-compare against results files that the benchmark itself wrote:
// whole runs at small counts, read back as they are, with Windows line ends,
// cut short as a killed run leaves them, and against text of other kinds.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "app/results_location.hpp"
#include "app/run_sequence.hpp"
#include "compare/compare_run.hpp"
#include "compare/model/comparison.hpp"
#include "compare/reading/results_reading.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/markdown_export.hpp"
#include "compare/renderers/output_seal.hpp"
#include "compare/renderers/table_texts.hpp"
#include "compare/renderers/text_table.hpp"
#include "generated/program_version.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using compare::aggregate;
using compare::figure;
using compare::figure_count;
using compare::figure_of;
using layout::measure;

// A whole run at small counts with `threads` threads; gives back its
// results file's text and the console's.
struct written_run {
    std::string name;
    std::string results;
    std::string console;
};

written_run benchmark_run(int threads) {
    test_support::scratch_directory directory;
    test_support::current_directory inside(directory.path());
    std::ostringstream console;
    std::ostringstream errors;
    std::istringstream input("\n");
    const run_counts counts = test_support::small_run_of(threads);
    run_sequence(counts, console, errors, input);
    written_run run;
    for (const std::string& entry : directory.entries()) {
        if (entry.rfind(results_name_start, 0) == 0) {
            run.name = entry;
            run.results = test_support::read_file(directory.file(entry));
        }
    }
    run.console = console.str();
    return run;
}

// A figure as the console printed it, to check the reading of the results
// file against: found in the console's own texts by where the layout puts
// it (its part, its section's heading, then on one thread its time line and
// the line after it, in the team its total and the improvement after that).
double console_figure(const std::string& console, figure which) {
    const layout::measure_layout& measure = layout::layout_of(compare::measure_of(which));
    const auto text_of = [](layout::line line) {
        const layout::line_form& form = layout::form_of(line);
        return std::string(form.console_prefix != nullptr ? form.console_prefix : form.prefix);
    };
    const aggregate kind = compare::aggregate_of(which);
    std::size_t at =
        console.find(kind == aggregate::single ? text_of(layout::line::single_part) : text_of(layout::line::team_part));
    at = console.find(std::string(1, '\n').append(text_of(layout::layout_of(measure.in).heading)), at);
    std::size_t number_at = std::string::npos;
    // The next line that starts with `prefix` (and, where given, ends with
    // `suffix`); its figure follows the prefix.
    const auto line_after = [&](const std::string& prefix, const std::string& suffix) {
        const std::string starting = std::string(1, '\n').append(prefix);
        for (at = console.find(starting, at); at != std::string::npos; at = console.find(starting, at + 1)) {
            number_at = at + 1 + prefix.size();
            const std::size_t end = console.find('\n', at + 1);
            const std::string line = console.substr(at + 1, end - at - 1);
            if (suffix.empty() || (line.size() >= suffix.size() &&
                                   line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)) {
                return;
            }
        }
    };
    if (kind == aggregate::single) {
        line_after(text_of(measure.single_lines.at[0]), layout::form_of(measure.single_lines.at[0]).suffix);
        line_after(text_of(*measure.compared_single), "");
    } else {
        line_after(text_of(*measure.compared_total), layout::form_of(*measure.compared_total).suffix);
        if (kind == aggregate::improvement) {
            line_after(text_of(layout::line::improvement), "");
        }
    }
    if (at == std::string::npos) {
        return std::nan("");
    }
    return std::strtod(console.c_str() + number_at, nullptr);
}

// CR LF line ends, as a Windows build writes them (where the file has them
// already, it stays as it is).
std::string with_crlf(const std::string& text) {
    std::string out;
    for (const char character : text) {
        if (character == '\n' && (out.empty() || out.back() != '\r')) {
            out += '\r';
        }
        out += character;
    }
    return out;
}

// The text up to and including line `lines`.
std::string first_lines(const std::string& text, int lines) {
    std::size_t at = 0;
    for (int line = 0; line < lines && at != std::string::npos; ++line) {
        at = text.find('\n', at == 0 && line == 0 ? 0 : at + 1);
    }
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

compare::reading read_text(const std::string& name, const std::string& text) {
    std::istringstream in(text);
    return compare::read_results(name, in);
}

class CompareReading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        one_thread = new written_run(benchmark_run(1));
        three_threads = new written_run(benchmark_run(3));
    }
    static void TearDownTestSuite() {
        delete one_thread;
        delete three_threads;
    }
    static written_run* one_thread;
    static written_run* three_threads;
};

written_run* CompareReading::one_thread = nullptr;
written_run* CompareReading::three_threads = nullptr;

// A column without a label is named by the time stamp in its file's name;
// a run that found its name taken (" (2)") keeps that mark, so that two runs
// of one second stay two columns.
TEST_F(CompareReading, TimeStampComesFromTheFileNameWithItsCopyNumber) {
    struct name_case {
        std::string file;
        std::string time_stamp;
    };
    const std::string stem = "results_strovane_windows_mac_mx @ local date 2026.12.14 time 03.50.07";
    const name_case cases[] = {
        {stem + ".txt", "2026.12.14 03.50.07"},
        {"some/folder/" + stem + " (2).txt", "2026.12.14 03.50.07 (2)"},
        {stem + " (12).txt", "2026.12.14 03.50.07 (12)"},
        {stem + " copy.txt", "2026.12.14 03.50.07"},
        {"renamed.txt", ""},
        {"local date 2026.12.1x time 03.50.07.txt", ""},
        {"local date 2026.12.14 time 03.50.txt", ""},
        {stem + ".csv", ""},
    };
    for (const name_case& example : cases) {
        EXPECT_EQ(read_text(example.file, one_thread->results).run.time_stamp, example.time_stamp) << example.file;
    }
}

TEST_F(CompareReading, ReadsEveryFigureOfARealRunWithEitherLineEnd) {
    struct text_case {
        const char* what;
        const written_run* run;
        bool crlf;
        int threads;
        // Notepad's "UTF-8 with BOM", Windows PowerShell 5.1's Set-Content.
        bool byte_order_mark = false;
    };
    const text_case cases[] = {
        {"one thread, LF", one_thread, false, 1},
        {"one thread, CR LF", one_thread, true, 1},
        {"three threads, LF", three_threads, false, 3},
        {"three threads, CR LF", three_threads, true, 3},
        {"saved again with a byte order mark, CR LF", one_thread, true, 1, true},
    };
    for (const text_case& example : cases) {
        SCOPED_TRACE(example.what);
        ASSERT_FALSE(example.run->results.empty());
        const std::string text = (example.byte_order_mark ? "\xef\xbb\xbf" : "") +
                                 (example.crlf ? with_crlf(example.run->results) : example.run->results);
        const compare::reading result = read_text(example.run->name, text);
        EXPECT_TRUE(result.usable);
        EXPECT_EQ(result.problems, std::vector<std::string>{});
        EXPECT_EQ(result.run.threads, example.threads);
        EXPECT_EQ(result.run.time_stamp.size(), 19u) << result.run.time_stamp;
        for (int index = 0; index < figure_count; ++index) {
            EXPECT_TRUE(result.run.figures[index].has_value()) << compare::info_of(compare::figure_at(index)).name;
        }
        // Each figure is the one the console showed in the same place.
        for (int index = 0; index < figure_count; ++index) {
            const figure which = compare::figure_at(index);
            EXPECT_EQ(*result.run[which], console_figure(example.run->console, which)) << compare::info_of(which).name;
        }
    }
}

TEST_F(CompareReading, NamesTheFileAndLineOfWhatItCannotRead) {
    const std::string& real = one_thread->results;
    std::string newer = real;
    newer.replace(newer.find(program_version), sizeof program_version - 1, "2031.01.01");
    std::string unnumbered = real;
    unnumbered.replace(unnumbered.find(program_version), sizeof program_version - 1, "2023.x");
    struct bad_case {
        const char* what;
        std::string text;
        bool usable;
        std::string problem;
    };
    const bad_case cases[] = {
        // Nothing of a file that is no results file is quoted: it may be
        // anyone's secrets.
        {"foreign text", "root:$6$secret:19000:0:99999:7:::\nworld\n", false,
         "run.txt:1: not a strovane results file (its first line is no strovane banner)"},
        {"a first line with an invisible character", "\xe2\x80\x8b" + real, false,
         "run.txt:1: not a strovane results file (its first line is no strovane banner)"},
        {"empty file", "", false, "run.txt:0: empty: not a strovane results file"},
        {"a later version", newer, false,
         "run.txt:1: results of strovane 2031.01.01, a later version than this program (it reads results of "},
        {"a version that is none", unnumbered, false,
         "run.txt:1: results of strovane 2023.x, whose layout this program does not know"},
        // A run killed during the single-byte writes: the handling figure is
        // there, everything after it is missing.
        {"killed run", first_lines(real, 12), true,
         "run.txt:12: the file ends before these figures (a run that did not finish?): File handling, team total"},
        {"a number that is not one",
         [&] {
             std::string broken = real;
             const std::size_t at = broken.find("The system could process  ") + 26;
             broken.replace(at, broken.find(' ', at) - at, "fast");
             return broken;
         }(),
         true, "run.txt:10: no number where one belongs: \"The system could process  fast Files/sec.\""},
        // Two runs in one file, whole or the first cut short: neither is
        // taken, where the later one's figures would silently stand.
        {"two runs in one file", real + real, false,
         "run.txt:" + std::to_string(std::count(real.begin(), real.end(), '\n') + 1) +
             ": a second run starts here, where a results file holds one; neither is compared"},
        {"a cut-short run, then a whole one", first_lines(real, 12) + real, false,
         "run.txt:13: a second run starts here, where a results file holds one; neither is compared"},
        // Zeros where text was, as a crash leaves a file being written.
        {"a NUL byte in a line", first_lines(real, 9) + "The sys" + std::string(1, '\0') + "tem\n", true,
         "run.txt:10: a NUL byte at column 8: the file is damaged past this point"},
    };
    for (const bad_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare::reading result = read_text("run.txt", example.text);
        EXPECT_EQ(result.usable, example.usable);
        ASSERT_FALSE(result.problems.empty());
        EXPECT_EQ(result.problems.front().rfind(example.problem, 0), 0u) << result.problems.front();
        for (const std::string& problem : result.problems) {
            EXPECT_EQ(problem.find("secret"), std::string::npos) << problem;
        }
    }
    const compare::reading killed = read_text("run.txt", first_lines(real, 12));
    EXPECT_TRUE(killed.run[figure_of(measure::handling, aggregate::single)].has_value());
    EXPECT_FALSE(killed.run[figure_of(measure::access_write, aggregate::single)].has_value());
}

// `text` as a layout without the small reads would have written it, made by
// version `version`: the access section keeps only its writes, on one thread,
// in each thread's block and in the totals.
std::string without_small_reads(const std::string& text, const std::string& version) {
    std::istringstream lines(text);
    std::string result;
    std::string line;
    bool in_access = false;
    int dropping = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a Windows build's line ends
        }
        if (line.rfind(banner_start, 0) == 0) {
            line = banner_start + version + ".";
        }
        if (line == layout::form_of(layout::line::access_heading).prefix) {
            in_access = true;
        } else if (line == layout::form_of(layout::line::bulk_heading).prefix) {
            in_access = false;
        }
        // The small reads' time lines, each followed by two more lines, and
        // their total, followed by its speed and improvement.
        const layout::measure_layout& reads = layout::layout_of(measure::access_read);
        for (const layout::line first : {reads.single_lines.at[0], reads.thread_lines.at[0], reads.total_lines.at[0]}) {
            const std::string suffix = layout::form_of(first).suffix;
            const bool opens = line.size() >= suffix.size() &&
                               line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                               line.find(layout::form_of(first).prefix) != std::string::npos;
            dropping = in_access && opens ? 3 : dropping;
        }
        if (dropping > 0) {
            --dropping;
            continue;
        }
        result += line + "\n";
    }
    return result;
}

// A results file of a later layout, with a measure this version has no row
// for (its banner's version the same, as the layout's first line must stay):
// the measure is named, once however many threads' lines it has, every
// known figure is still read, and the table and the JSON say what was left
// out.
TEST_F(CompareReading, ALaterLayoutsMeasureIsNamedAndItsFiguresLeftOut) {
    std::string later = one_thread->results;
    const std::string team = layout::form_of(layout::line::team_part).prefix;
    later.insert(later.find(team), "Time of 4 KiB reads: 0.25 secs.\nThe system could read 4 KiB 4096 Times/sec.\n\n");
    // A later measure after the small reads, its rate on a line of a known
    // form: never read as the small reads' figure.
    const std::string bulk = layout::form_of(layout::line::bulk_heading).prefix;
    later.insert(later.find(bulk),
                 "The system spent: 0.25 Secs. to Read in 4 KiB blocks.\nIt was: 999 Millions "
                 "Accesses/sec.\n\n");
    later += "Thread:0 Time of 4 KiB reads: 0.5 secs.\nThread:1 Time of 4 KiB reads: 0.75 secs.\n";
    const compare::reading result = read_text("later.txt", later);
    EXPECT_TRUE(result.usable);
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    // Each measure named once, by its first line, its words kept ("4 KiB")
    // and each figure as "#": the line after it is the same measure's.
    EXPECT_EQ(result.run.unread, (std::vector<std::string>{"The system spent: # Secs. to Read in 4 KiB blocks.",
                                                           "Time of 4 KiB reads: # secs."}));
    const compare::reading known = read_text("known.txt", one_thread->results);
    EXPECT_TRUE(known.run.unread.empty());
    EXPECT_EQ(result.run.figures, known.run.figures);

    const compare::comparison_table table =
        compare::make_table(compare::columns_of({{"later", result.run}, {"known", known.run}}));
    const std::string notes = compare::text_table(table);
    EXPECT_TRUE(test_support::contains(
        notes,
        "A measure this version does not read: \"Time of 4 KiB reads: # secs.\" (in 1 file); its figures "
        "are left out of this table"))
        << notes;
    EXPECT_TRUE(test_support::contains(
        compare::json_export(table),
        "\"unread\": [\n    {\"line\": \"The system spent: # Secs. to Read in 4 KiB blocks.\", \"files\": 1},"))
        << compare::json_export(table);
}

// A results file of an earlier layout, one that lacked a measure, is read
// with the figures it has; the others are absent, not cut off. A file cut
// off in the team's part, short of what its own layout has, is still told.
TEST_F(CompareReading, AnEarlierLayoutIsReadWithTheFiguresItHas) {
    const std::string earlier = without_small_reads(one_thread->results, "2022.12.31");
    ASSERT_EQ(earlier.find("Secs. to Read:\nIt was"), earlier.rfind("Secs. to Read:\nIt was")) << earlier;
    const compare::reading read = read_text("earlier.txt", earlier);
    EXPECT_TRUE(read.usable);
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    for (int index = 0; index < figure_count; ++index) {
        const figure which = compare::figure_at(index);
        EXPECT_EQ(read.run[which].has_value(), compare::measure_of(which) != measure::access_read)
            << compare::info_of(which).name;
    }
    // Cut off before the team's bulk section: the bulk figures its own
    // layout has are missing.
    const std::string cut = earlier.substr(0, earlier.rfind(layout::form_of(layout::line::bulk_heading).prefix));
    const compare::reading cut_read = read_text("cut.txt", cut);
    ASSERT_EQ(cut_read.problems.size(), 1u);
    EXPECT_NE(cut_read.problems[0].find("the file ends before these figures (a run that did not finish?): Bulk read, "
                                        "team total, Bulk read, improvement, Bulk write, team total"),
              std::string::npos)
        << cut_read.problems[0];
    EXPECT_EQ(cut_read.problems[0].find("Small reads"), std::string::npos) << cut_read.problems[0];
}

TEST(CompareReadingFile, AMissingFileIsNamedWithTheSystemsReason) {
    test_support::scratch_directory directory;
    const compare::reading result = compare::read_results_file(directory.file("absent.txt"));
    EXPECT_FALSE(result.usable);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].rfind(directory.file("absent.txt") + ": cannot open: ", 0), 0u) << result.problems[0];
}

// A record of many rounds is read by a team: each file read as alone, each
// reading in its file's place, whatever became of the file beside it.
TEST_F(CompareReading, ManyFilesReadAtOnceAreEachReadAsAlone) {
    test_support::scratch_directory directory;
    std::vector<std::string> paths;
    for (int index = 0; index < 200; ++index) {
        const std::string path = directory.file("run " + std::to_string(index) + ".txt");
        paths.push_back(path);
        if (index % 7 == 3) {
            continue;  // missing
        }
        std::ofstream out(path, std::ios::binary);
        // Files unlike each other byte for byte, so that a reading in the
        // wrong place shows; some no results file, some cut short.
        if (index % 11 == 5) {
            out << "not a results file " << index << '\n';
        } else if (index % 13 == 6) {
            out << one_thread->results.substr(0, one_thread->results.size() / 2);
        } else {
            out << (index % 2 == 0 ? one_thread->results : three_threads->results) << std::string(index, '\n');
        }
    }
    const std::vector<compare::reading> together = compare::read_results_files(paths);
    ASSERT_EQ(together.size(), paths.size());
    for (std::size_t index = 0; index < paths.size(); ++index) {
        SCOPED_TRACE(paths[index]);
        const compare::reading alone = compare::read_results_file(paths[index]);
        EXPECT_EQ(together[index].usable, alone.usable);
        EXPECT_EQ(together[index].problems, alone.problems);
        EXPECT_EQ(together[index].run.file, alone.run.file);
        EXPECT_EQ(together[index].run.digest, alone.run.digest);
        EXPECT_EQ(together[index].run.threads, alone.run.threads);
        EXPECT_EQ(together[index].run.figures, alone.run.figures);
    }
    EXPECT_FALSE(together[3].usable);
    EXPECT_TRUE(together[4].usable);
}

compare::run_results run_with(double handling_single) {
    compare::run_results run;
    run.figures[static_cast<int>(figure_of(measure::handling, aggregate::single))] = handling_single;
    return run;
}

// A phase that failed on both sides (every run's figure 0) is a tie, and the
// cell's verdict is made of that ratio: the one rule the table and every
// export show.
TEST(CompareArithmetic, NothingAgainstNothingIsATieWithItsVerdict) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (int run = 0; run < 5; ++run) {
        runs.push_back({"a", run_with(0)});
        runs.push_back({"b", run_with(0)});
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    // Rows stand in the figures' order.
    const auto handling = static_cast<std::size_t>(figure_of(measure::handling, aggregate::single));
    ASSERT_LT(handling, table.rows.size());
    const compare::table_cell& cell = table.rows[handling][1];
    ASSERT_TRUE(cell.ratio.has_value());
    EXPECT_EQ(*cell.ratio, 1.0);
    EXPECT_EQ(cell.mark, compare::verdict::within_noise);
}

TEST(CompareArithmetic, MediansRangesAndRatiosPerLabel) {
    EXPECT_EQ(compare::median_of({}), std::nullopt);
    EXPECT_EQ(compare::median_of({5}), 5.0);
    EXPECT_EQ(compare::median_of({9, 1, 5}), 5.0);
    EXPECT_EQ(compare::median_of({4, 1, 3, 2}), 2.5);

    const auto columns = compare::columns_of({{"old", run_with(100)},
                                              {"new", run_with(300)},
                                              {"new", run_with(180)},
                                              {"new", run_with(200)},
                                              {"old", run_with(120)},
                                              {"none", compare::run_results{}},
                                              // a run cut short before its first figure
                                              {"new", compare::run_results{}}});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].label, "old");
    EXPECT_EQ(columns[1].runs.size(), 4u);
    EXPECT_EQ(compare::runs_with_figures(columns[1]), 3u);
    const compare::summary old = compare::summarize(columns[0], figure_of(measure::handling, aggregate::single));
    EXPECT_EQ(old.median, 110.0);
    EXPECT_EQ(old.minimum, 100.0);
    EXPECT_EQ(old.maximum, 120.0);
    const compare::summary recent = compare::summarize(columns[1], figure_of(measure::handling, aggregate::single));
    EXPECT_EQ(recent.median, 200.0);
    EXPECT_EQ(recent.runs, 3);
    EXPECT_DOUBLE_EQ(*compare::ratio_to_first(columns, 1, figure_of(measure::handling, aggregate::single)),
                     200.0 / 110.0);
    EXPECT_EQ(compare::ratio_to_first(columns, 2, figure_of(measure::handling, aggregate::single)), std::nullopt);
    EXPECT_EQ(compare::summarize(columns[2], figure_of(measure::handling, aggregate::single)).median, std::nullopt);

    // The heading counts the runs whose figures the medians are of.
    const std::string table = compare::text_table(compare::make_table(columns));
    EXPECT_TRUE(test_support::contains(table, "new (median of 3)")) << table;
    EXPECT_TRUE(test_support::contains(table, "200 [180..300] ? x1.82 n=2+3")) << table;
    EXPECT_TRUE(test_support::contains(table, "110 [100..120]")) << table;
}

TEST(CompareHtml, IsOnePageWithTheTableAndAChartPerGroup) {
    const auto columns = compare::columns_of({{"disk <A> & co", run_with(100)}, {"B", run_with(250)}});
    const std::string page = compare::html_page(compare::make_table(columns));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_FALSE(test_support::contains(page, "<script"));
    EXPECT_FALSE(test_support::contains(page, "http")) << "the page must not load anything";
    EXPECT_TRUE(test_support::contains(page, "disk &lt;A&gt; &amp; co"));
    EXPECT_FALSE(test_support::contains(page, "disk <A>"));
    std::size_t charts = 0;
    for (std::size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
        ++charts;
    }
    EXPECT_EQ(charts, static_cast<std::size_t>(layout::measure_count)) << "a chart for each measure";
    EXPECT_TRUE(test_support::contains(page, "File handling (files/s)"));
    // Reads and writes each on a scale of its own.
    EXPECT_TRUE(test_support::contains(page, "Bulk read (MiB/s)"));
    EXPECT_TRUE(test_support::contains(page, "Bulk write (MiB/s)"));
    EXPECT_TRUE(test_support::contains(page, "class=\"bar\""));
}

// A bar's tooltip gives its median as the table does: the mean of an even
// number of runs' middle two shows no binary noise (2256.7349999999997).
TEST(CompareHtml, TooltipsRoundAsTheTable) {
    const auto columns = compare::columns_of(
        {{"a", run_with(2256.73)}, {"a", run_with(2256.74)}, {"b", run_with(172.0325)}, {"b", run_with(172.0325)}});
    const compare::comparison_table table = compare::make_table(columns);
    const std::string page = compare::html_page(table);
    EXPECT_TRUE(test_support::contains(page, "<title>a: 2257 files/s")) << "the table's rounding";
    EXPECT_TRUE(test_support::contains(page, "<title>b: 172 files/s")) << "the table's rounding";
    EXPECT_FALSE(test_support::contains(page, "2256.7349")) << "binary noise";
    // The estimate as the table's line under the figure: 2+2 runs decide
    // nothing, so with no interval.
    const compare::table_cell& cell = table.cell(compare::figure_at(0), 1);
    ASSERT_TRUE(cell.estimate.has_value());
    EXPECT_TRUE(test_support::contains(page, "estimated " + compare::cell_estimate_text(cell)));
    EXPECT_TRUE(test_support::contains(page, "(too few runs for its interval)"));
    EXPECT_TRUE(test_support::contains(compare::text_table(table), "\n  estimated ")) << compare::text_table(table);
}

TEST(CompareNumbers, FourSignificantDigitsWithoutExponentsWherePeopleReadThem) {
    struct shown_case {
        double value;
        const char* figure;
    };
    const shown_case cases[] = {
        {74872.6, "74873"}, {550.533, "550.5"}, {0.569517, "0.5695"}, {110.0, "110"},        {1.65, "1.65"},
        {0.001, "0.001"},   {0.0, "0"},         {1e-25, "1e-25"},     {1.7e308, "1.7e+308"}, {9999.7, "10000"},
    };
    for (const shown_case& example : cases) {
        EXPECT_EQ(compare::figure_text(example.value), example.figure) << example.value;
    }
    EXPECT_EQ(compare::ratio_text(1.8181), "1.82");
    EXPECT_EQ(compare::ratio_text(7.4872e29), "7.487e+29");
    // A difference asked for reads as asked, never rounded to another.
    const std::pair<double, const char*> asked[] = {
        {1.10, "1.10"}, {1.05, "1.05"}, {1.001, "1.001"}, {1.0025, "1.0025"}, {1.0 / 1.001, "0.999001"}, {2.5, "2.50"},
    };
    for (const auto& [ratio, text] : asked) {
        EXPECT_EQ(compare::asked_ratio_text(ratio), text) << ratio;
    }
    // The exports' form reads back as the same double.
    for (const double value : {74872.51234567891, 1e-25, 1.7e308, 0.1}) {
        EXPECT_EQ(std::strtod(compare::exact_text(value).c_str(), nullptr), value);
    }
}

// The table lines a column's figures up on their decimal points.
TEST(CompareNumbers, TheTableAlignsEachColumnOnTheDecimalPoint) {
    const auto mixed = compare::columns_of({{"a", run_with(74872.6)}, {"b", run_with(0.5695)}});
    const std::string table = compare::text_table(compare::make_table(mixed));
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1) {
        rows.push_back(table.substr(at, end - at));
    }
    ASSERT_GT(rows.size(), 2u);
    // Column "a" holds 74873 and "-": the "-" stands where the units digit
    // of a whole number stands, right-aligned like one.
    const std::size_t figure_end = rows[1].find("74873") + 5;
    EXPECT_EQ(rows[2].substr(figure_end - 1, 1), "-") << table;
}

// A bar's figure stands above its range's whisker, and legend entries keep
// apart on rows of their own however long the labels.
TEST(CompareHtml, FiguresStandAboveTheirWhiskersAndLegendsNeverOverlap) {
    std::vector<std::pair<std::string, compare::run_results>> runs = {
        {"spread", run_with(100)}, {"spread", run_with(110)}, {"spread", run_with(400)}};
    for (int label = 0; label < 5; ++label) {
        runs.push_back({std::string(70, static_cast<char>('a' + label)), run_with(200)});
    }
    const std::string page = compare::html_page(compare::make_table(compare::columns_of(runs)));
    const auto attribute = [](const std::string& tag, const std::string& name) {
        const std::size_t at = tag.find(" " + name + "=\"") + name.size() + 3;
        return std::stod(tag.substr(at, tag.find('"', at) - at));
    };
    const auto tags = [&page](const std::string& start, const std::string& kind) {
        std::vector<std::string> found;
        for (std::size_t at = page.find(start); at != std::string::npos; at = page.find(start, at + 1)) {
            const std::string tag = page.substr(at, page.find('>', at) - at);
            if (tag.find("class=\"" + kind + "\"") != std::string::npos) {
                found.push_back(tag);
            }
        }
        return found;
    };
    // The first chart: the first value label and the spread's whisker.
    const std::vector<std::string> values = tags("<text", "value");
    const std::vector<std::string> whiskers = tags("<line", "range");
    ASSERT_FALSE(values.empty());
    ASSERT_FALSE(whiskers.empty());
    const double whisker_top = std::min(attribute(whiskers[0], "y1"), attribute(whiskers[0], "y2"));
    EXPECT_LT(attribute(values[0], "y"), whisker_top) << values[0] << " / " << whiskers[0];

    std::vector<std::string> legend = tags("<text", "legend");
    legend.resize(legend.size() / layout::measure_count);  // the first chart's
    ASSERT_EQ(legend.size(), 6u);
    for (std::size_t entry = 1; entry < legend.size(); ++entry) {
        const double x = attribute(legend[entry], "x");
        const double y = attribute(legend[entry], "y");
        const double earlier_x = attribute(legend[entry - 1], "x");
        const double earlier_y = attribute(legend[entry - 1], "y");
        const std::size_t text_start = page.find(legend[entry - 1]) + legend[entry - 1].size() + 1;
        const std::size_t earlier_length = page.find('<', text_start) - text_start;
        // On one row an entry starts after the one before it ends.
        EXPECT_TRUE(y > earlier_y || x >= earlier_x + 6.5 * static_cast<double>(earlier_length)) << legend[entry];
        EXPECT_LE(x, 740.0);
    }
    EXPECT_TRUE(test_support::contains(page, "Runs compared"));
}

// Every whole-command case that needs no POSIX call of its own, in process,
// with streams of its own, as on every system (the Windows suites run it
// too): what goes to the console, what to the errors, the status, and the
// page written or refused.
// Each output named where it went, a relative name from the folder the
// program was started in: the user need not know where that was.
TEST(CompareCommand, EachOutputIsToldWhereItWent) {
    test_support::scratch_directory directory;
    test_support::current_directory inside(directory.path());
    std::ofstream("one.txt", std::ios::binary) << benchmark_run(1).results;
    std::ofstream("two.txt", std::ios::binary) << benchmark_run(1).results;
    std::ostringstream console;
    std::ostringstream errors;
    const int status = compare::compare(
        {"strovane-compare", "--csv", "runs.csv", "--json", directory.file("runs.json"), "a=one.txt", "b=two.txt"},
        false, console, errors);
    EXPECT_EQ(status, 0) << errors.str();
    const std::string here = test_support::taken_working_directory();
    EXPECT_EQ(errors.str(), "strovane-compare: the CSV export is in " + here + system_file::path_separator +
                                "runs.csv\n" + "strovane-compare: the JSON export is in " +
                                directory.file("runs.json") + "\n");
}

TEST(CompareCommand, TablesGoodFilesAndRefusesBadInputWithStatusTwo) {
    test_support::scratch_directory directory;
    std::vector<std::string> files;
    for (int run = 0; run < 3; ++run) {
        files.push_back(directory.file("run" + std::to_string(run) + ".txt"));
        std::ofstream(files.back(), std::ios::binary) << benchmark_run(1).results;
    }
    const std::string cut = directory.file("cut.txt");
    {
        const std::string whole = test_support::read_file(files[0]);
        std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.find("High writing"));
    }
    std::filesystem::create_directory(directory.file("many"));
    for (std::size_t index = 0; index < files.size(); ++index) {
        std::ofstream(directory.file("many/results_" + std::to_string(index) + ".txt"), std::ios::binary)
            << test_support::read_file(files[index]);
    }
    const std::string users_file = directory.file("notes.html");
    std::ofstream(users_file, std::ios::binary) << "<p>the user's own notes</p>\n";
    const std::string page = directory.file("page.html");

    struct command_case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> on_console;
        std::vector<std::string> in_errors;  // none: nothing on the error stream
        bool nothing_on_console = false;
    };
    const command_case cases[] = {
        {"labels, one of them repeated",
         {"old=" + files[0], "new=" + files[1], "new=" + files[2]},
         0,
         {"old", "new (median of 2)", "File handling, one thread", "Bulk write, improvement"},
         {}},
        {"a missing file among good ones",
         {files[0], directory.file("absent.txt")},
         2,
         {"File handling, one thread"},
         {directory.file("absent.txt") + ": cannot open: No such file or directory"}},
        {"a killed run's file",
         {"a=" + files[0], "b=" + cut},
         2,
         {"Small reads, one thread"},
         {cut + ":", "the file ends before these figures", "Bulk read, one thread"}},
        {"a page over an input file", {"--html", files[1], files[1]}, 2, {}, {"is one of the results files"}, true},
        // `--html` taking the first results file for the page's name.
        {"a page over a results file", {"--html", files[0], files[1]}, 2, {}, {"is a strovane results file"}, true},
        {"a page over a file of the user's is refused before anything is read",
         {"--html", users_file, "a=" + files[0], "b=" + files[1]},
         2,
         {},
         {"notes.html", "is not a page of strovane-compare"},
         true},
        // Where the page went is told, beside the table.
        {"a new page",
         {"--html", page, "a=" + files[0], "b=" + files[1]},
         0,
         {"a", "b"},
         {"strovane-compare: the page is in " + page + "\n"}},
        // The earlier page moved aside, checked and replaced; nothing left beside it.
        {"the same page again",
         {"--html", page, "a=" + files[0], "c=" + files[1]},
         0,
         {"a", "c"},
         {"strovane-compare: the page is in " + page + "\n"}},
        {"no file at all", {}, 2, {}, {"usage: strovane-compare"}},
        {"help", {"--help"}, 0, {"usage: strovane-compare", "--version"}, {}},
        {"help among other arguments", {files[0], "--help"}, 0, {"usage: strovane-compare"}, {}},
        {"the version", {"--version"}, 0, {std::string("strovane-compare ") + program_version + "\n"}, {}},
        {"an unknown option is refused by name, before any file is read",
         {"--bogus", "--html", page + ".new", files[0]},
         2,
         {},
         {"unknown option \"--bogus\"", "strovane-compare --help"},
         true},
        {"a short unknown option", {"-x", files[0]}, 2, {}, {"unknown option \"-x\""}, true},
        {"a file named like an option, after --",
         {"--", "-named.txt"},
         2,
         {},
         {"-named.txt: cannot open: No such file or directory"}},
        {"a baseline given twice",
         {"--baseline", "a", "--baseline", "b", "a=" + files[0], "b=" + files[1]},
         2,
         {},
         {"--baseline given twice (a, b)"},
         true},
        {"a baseline no column has",
         {"--baseline", "c", "a=" + files[0], "b=" + files[1]},
         2,
         {},
         {"strovane-compare: --baseline c: no column has that label (a, b)"},
         true},
        // Where a POSIX shell leaves a pattern with a label before it as it
        // is, and on Windows, where no shell expands one.
        {"a label before a pattern",
         {"all=" + directory.file("many/results_*.txt"), "one=" + files[0]},
         0,
         {"all (median of 3)", "one "},
         {}},
        {"a label before a pattern that matches nothing",
         {"none=" + directory.file("many/nothing_*.txt")},
         2,
         {},
         {"nothing_*.txt: no file matches"}},
    };
    for (const command_case& each : cases) {
        SCOPED_TRACE(each.what);
        std::vector<std::string> arguments = {"strovane-compare"};
        arguments.insert(arguments.end(), each.arguments.begin(), each.arguments.end());
        std::ostringstream console;
        std::ostringstream errors;
        const int status = compare::compare(arguments, false, console, errors);
        EXPECT_EQ(status, each.status) << errors.str();
        for (const std::string& expected : each.on_console) {
            EXPECT_TRUE(test_support::contains(console.str(), expected)) << expected << " not in:\n" << console.str();
        }
        if (each.nothing_on_console) {
            EXPECT_EQ(console.str(), "");
        }
        for (const std::string& expected : each.in_errors) {
            EXPECT_TRUE(test_support::contains(errors.str(), expected)) << expected << " not in:\n" << errors.str();
        }
        if (each.in_errors.empty()) {
            EXPECT_EQ(errors.str(), "");
        }
    }
    EXPECT_EQ(test_support::read_file(users_file), "<p>the user's own notes</p>\n");
    EXPECT_EQ(test_support::read_file(page).rfind(compare::page_start, 0), 0u);
    EXPECT_TRUE(test_support::contains(test_support::read_file(page), "<th>c")) << "the second page in place";
    // Nor a page of the refused command, named PAGE.new.
    for (const std::string suffix : {".new", ".new2", ".old", ".old2"}) {
        EXPECT_FALSE(std::filesystem::exists(page + suffix)) << suffix << " left beside the page";
    }
}

// The seal of a page or JSON export: FNV-1a, 64 bits, checked against the
// test vectors published with the function (Fowler, Noll and Vo; the IETF
// draft draft-eastlake-fnv, its test vectors).
TEST(CompareOutputSeal, HoldsOnlyForTheContentItWasMadeFor) {
    EXPECT_EQ(compare::content_digest(""), 0xcbf29ce484222325u);
    EXPECT_EQ(compare::content_digest("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(compare::content_digest("foobar"), 0x85944171f73967e8u);

    const compare::seal_form form{"<!-- d ", " -->\n"};
    const std::string page = compare::sealed("<html>\n", form, "<p>figures</p>\n");
    EXPECT_TRUE(compare::seal_holds(page, "<html>\n", form));
    struct changed_case {
        const char* what;
        std::string text;
    };
    std::string one_byte = page;
    one_byte[one_byte.size() - 3] = 'P';
    const changed_case cases[] = {
        {"a byte of the content changed", one_byte},
        {"a line added at the end", page + "<p>my notes</p>\n"},
        {"the seal line taken out", "<html>\n<p>figures</p>\n"},
        {"another start", "<HTML>" + page.substr(6)},
        {"cut inside the seal", page.substr(0, 20)},
    };
    for (const changed_case& example : cases) {
        EXPECT_FALSE(compare::seal_holds(example.text, "<html>\n", form)) << example.what;
    }
}

compare::run_results run_of_every_figure(double value, std::size_t index) {
    compare::run_results run;
    run.file = "results_" + std::to_string(index) + ".txt";
    run.threads = 2;
    for (std::optional<double>& figure : run.figures) {
        figure = value;
    }
    return run;
}

// Where the cells of a table line start, in bytes: its text split at runs
// of two or more blanks.
std::vector<std::size_t> cell_starts(const std::string& line) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < line.size();) {
        starts.push_back(at);
        const std::size_t gap = line.find("  ", at);
        at = gap == std::string::npos ? line.size() : line.find_first_not_of(' ', gap);
    }
    return starts;
}

// On a terminal the table folds its columns into blocks that fit the
// terminal's width, every block led by the first column, and its notes
// wrap between words; in a file or a pipe each note is one line.
TEST(CompareManyColumns, ATableOnATerminalFitsItsWidth) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (std::size_t label = 0; label < 4; ++label) {
        for (std::size_t run = 0; run < 5; ++run) {
            runs.emplace_back(
                "set-up " + std::to_string(label),
                run_of_every_figure(1000.0 * static_cast<double>(label + 1) + static_cast<double>(run), run));
        }
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    std::string notes_in_one;
    for (const std::string& note : compare::table_notes(table)) {
        notes_in_one += note + " ";
    }
    ASSERT_GT(notes_in_one.size(), 200u) << "no note long enough to wrap";
    // The first column and one other are the least a block holds: about 105
    // columns with an estimate's line under each figure.
    for (const std::size_t width : {std::size_t{110}, std::size_t{119}, std::size_t{150}}) {
        SCOPED_TRACE(width);
        const std::string text = compare::text_table(table, width);
        std::string notes;
        std::size_t blocks = 0;
        bool in_notes = false;
        for (const std::string& line : test_support::split_lines(text)) {
            EXPECT_LE(display_width(line), width) << line;
            in_notes = in_notes || line.rfind("Ranges", 0) == 0;
            if (!in_notes && line.rfind("figure", 0) == 0) {
                ++blocks;
                EXPECT_TRUE(test_support::contains(line, "set-up 0 (median of 5)")) << line;
            }
            in_notes = in_notes || line.rfind("Ranges", 0) == 0;
            if (in_notes) {
                notes += line + " ";
            }
        }
        EXPECT_GT(blocks, 1u) << "four wide columns fit no terminal this narrow in one block";
        EXPECT_EQ(notes, notes_in_one) << "a note was cut inside a word or lost";
    }
    // Where no terminal tells a width, each note is one line, as before.
    for (const std::string& note : compare::table_notes(table)) {
        EXPECT_TRUE(test_support::contains(compare::text_table(table), "\n" + note + "\n")) << note;
    }
}

// Files given without a label are a column each, named by their time
// stamps: no note asks for more runs under a name no run can have again,
// and a table of nothing but ~ says that the runs could not tell.
TEST(CompareNotes, AdviceIsWhatAUserCanActOn) {
    std::vector<std::pair<std::string, compare::run_results>> unlabelled;
    for (std::size_t run = 0; run < 3; ++run) {
        compare::run_results result = run_of_every_figure(1000.0 + static_cast<double>(run), run);
        result.time_stamp = "2026.12.14 23.25.2" + std::to_string(run);
        unlabelled.emplace_back(result.time_stamp, result);
    }
    const std::string told = compare::text_table(compare::make_table(compare::columns_of(unlabelled)));
    EXPECT_FALSE(test_support::contains(told, "needs")) << told;
    EXPECT_TRUE(test_support::contains(told, "3 files given without a label are a column each")) << told;
    EXPECT_TRUE(test_support::contains(told, "laptop=results_*.txt")) << told;

    std::vector<std::pair<std::string, compare::run_results>> alike;
    for (std::size_t run = 0; run < 8; ++run) {
        alike.emplace_back(run % 2 == 0 ? "a" : "b", run_of_every_figure(1000.0 + static_cast<double>(run), run));
    }
    const std::string within = compare::text_table(compare::make_table(compare::columns_of(alike)));
    EXPECT_TRUE(test_support::contains(within, "~ says these runs cannot tell a difference from the noise")) << within;
    std::vector<std::pair<std::string, compare::run_results>> apart;
    for (std::size_t run = 0; run < 12; ++run) {
        apart.emplace_back(run % 2 == 0 ? "a" : "b",
                           run_of_every_figure((run % 2 == 0 ? 1000.0 : 5000.0) + static_cast<double>(run), run));
    }
    const std::string beyond = compare::text_table(compare::make_table(compare::columns_of(apart)));
    EXPECT_FALSE(test_support::contains(beyond, "cannot tell a difference")) << beyond;
}

// Labels in scripts whose characters take two columns or none line up by
// what the terminal shows; two hundred labels stay readable: the table in
// blocks of lines a screen holds, each led by the first column, every bar
// a colour of its own, the runs listed and the notes folded.
TEST(CompareManyColumns, TablesLineUpByDisplayAndSetManyLabelsInBlocks) {
    {
        // Every figure 1: each cell starts where its column does.
        const auto columns = compare::columns_of({{"a", run_of_every_figure(1, 0)},
                                                  {"donn\xc3\xa9"
                                                   "es-\xe6\xb8\xac\xe8\xa9\xa6",
                                                   run_of_every_figure(1, 1)},
                                                  {"e\xcc\x81", run_of_every_figure(1, 2)},
                                                  {"c", run_of_every_figure(1, 3)}});
        const std::string table = compare::text_table(compare::make_table(columns));
        std::vector<std::size_t> last_start;
        for (const std::string& line : test_support::split_lines(table)) {
            if (line.rfind("Ranges", 0) == 0) {
                break;
            }
            const std::vector<std::size_t> cells = cell_starts(line);
            ASSERT_EQ(cells.size(), line.rfind("overall", 0) == 0 ? 5u : 6u) << line;
            std::vector<std::size_t> starts;
            for (std::size_t c = cells.size() - 3; c < cells.size(); ++c) {
                starts.push_back(display_width(line.substr(0, cells[c])));
            }
            if (!last_start.empty()) {
                EXPECT_EQ(starts, last_start) << line;
            }
            last_start = starts;
        }
    }
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (std::size_t label = 0; label < 200; ++label) {
        for (std::size_t run = 0; run < (label == 0 ? 30 : 1); ++run) {
            runs.emplace_back("\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba-" + std::to_string(label),  // диск-N
                              run_of_every_figure(1000.0 + static_cast<double>(label), run));
        }
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    for (const auto& [what, text] : {std::pair<std::string, std::string>{"table", compare::text_table(table)},
                                     {"Markdown", compare::markdown_export(table)}}) {
        SCOPED_TRACE(what);
        std::size_t blocks = 0;
        std::size_t labels_shown = 0;
        for (const std::string& line : test_support::split_lines(text)) {
            if (line.rfind("figure", 0) == 0 || line.rfind("| figure", 0) == 0) {
                ++blocks;
                EXPECT_TRUE(test_support::contains(line, "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba-0 (median of 30)"))
                    << "a block not led by the first column: " << line;
                for (std::size_t at = line.find("-"); at != std::string::npos; at = line.find("-", at + 1)) {
                    labels_shown += std::isdigit(static_cast<unsigned char>(line[at + 1])) != 0 ? 1 : 0;
                }
            }
            if (line.rfind("Runs compared", 0) != 0 && line.rfind("| ", 0) != 0 && line.rfind("Too few", 0) != 0) {
                EXPECT_LE(display_width(line), compare::widest_table_line) << line;
            }
        }
        EXPECT_GT(blocks, 10u);
        EXPECT_EQ(labels_shown, 199 + blocks) << "each label once, the first in every block";
        EXPECT_TRUE(test_support::contains(text, "and 189 more labels (at least")) << "the note folded";
    }
    const std::string markdown = compare::markdown_export(table);
    EXPECT_TRUE(test_support::contains(markdown, " | ... 10 more runs | | |")) << "30 runs listed as 20";
    const std::string page = compare::html_page(table);
    EXPECT_TRUE(test_support::contains(page, "... 10 more runs (every one is in the JSON export)"));
    std::set<std::string> colours;
    for (std::size_t at = page.find("class=\"bar"); at != std::string::npos; at = page.find("class=\"bar", at + 1)) {
        const std::size_t fill = page.rfind("fill=\"", at) + 6;
        colours.insert(page.substr(fill, page.find('"', fill) - fill));
    }
    EXPECT_EQ(colours.size(), 200u) << "a colour for each label";
    EXPECT_FALSE(test_support::contains(page, "class=\"value\"")) << "figures over bars a few pixels wide overlap";
}

// A printed p never reads the same beside a difference and beside none.
TEST(CompareNumbers, APBelowTheNoiseLevelNeverPrintsAsTheLevel) {
    struct p_case {
        double p_value;
        const char* shown;
    };
    const p_case cases[] = {
        {0.04995, "p=0.04995"}, {0.0499999, "p=0.0499999"}, {0.049, "p=0.049"}, {0.0501, "p=0.050"},
        {0.05, "p=0.050"},      {0.0004, "p<0.001"},        {0.31, "p=0.31"},   {0.0079, "p=0.008"},
    };
    for (const p_case& example : cases) {
        EXPECT_EQ(compare::p_text(example.p_value), example.shown);
    }
}

// The direction of a difference is the rank test's: which column's runs
// win most pairings. Runs in two humps can have medians that point the other
// way; the cell then says the runs differ in no one direction, and the
// summary counts it apart.
TEST(CompareVerdictsInProcess, TheDirectionIsWhereMostPairingsGo) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (int value = 10; value <= 24; ++value) {
        runs.emplace_back("a", run_with(value));
        runs.emplace_back("a", run_with(value + 990));
    }
    for (int half = 0; half <= 13; ++half) {
        runs.emplace_back("b", run_with(half / 2.0));
    }
    for (int value = 600; value <= 615; ++value) {
        runs.emplace_back("b", run_with(value));
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    const compare::table_cell& cell = table.cell(figure_of(measure::handling, aggregate::single), 1);
    EXPECT_GT(*cell.ratio, 1.0) << "the medians say higher";
    EXPECT_DOUBLE_EQ(*cell.wins_share, 240.0 / 900.0) << "b's runs win 240 of the 900 pairings";
    EXPECT_EQ(cell.mark, compare::verdict::beyond_noise_no_direction);
    EXPECT_EQ(compare::ratio_with_verdict(cell, 1).rfind("! x1.17 p=", 0), 0u) << compare::ratio_with_verdict(cell, 1);
    EXPECT_EQ(table.summaries[1].no_direction, 1);
    EXPECT_EQ(table.summaries[1].higher, 0);
    const std::string text = compare::text_table(table);
    EXPECT_TRUE(test_support::contains(text, "!: the runs differ beyond the noise")) << text;
    EXPECT_TRUE(test_support::contains(text, "all the figures of its column tested together")) << text;
}

// The overall row has a verdict of its own: each run's score (the geometric
// mean of its rates) against the first column's by the same test. A run
// that lacks a rate has no score and is left out; both columns at 0 are a tie.
TEST(CompareVerdictsInProcess, TheOverallRowTestsTheRunsScores) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    // 6 + 6 runs: 5 + 5 are too few to mark any of the figures held together.
    for (std::size_t run = 0; run < 6; ++run) {
        runs.emplace_back("a", run_of_every_figure(100.0 + static_cast<double>(run), run));
        runs.emplace_back("b", run_of_every_figure(200.0 + static_cast<double>(run), run));
    }
    runs.emplace_back("b", run_with(500));  // a killed run: the handling figure alone
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    const compare::column_summary& overall = table.summaries[1];
    EXPECT_EQ(overall.runs_without_score, 1);
    EXPECT_EQ(overall.overall.figures.runs, 6);
    EXPECT_EQ(overall.overall.mark, compare::verdict::beyond_noise);
    const int rates = figure_count - compare::figures_of_kind(aggregate::improvement);
    const std::string of_rates = "(of " + std::to_string(rates) + " rates: " + std::to_string(rates);
    EXPECT_EQ(compare::summary_text(overall, 1), "x1.98 p=0.002 n=6+6 " + of_rates + " higher)");
    // On the page a difference beyond the noise stands out, and each run is
    // a dot on its bar: 6 + 6 runs of each rate, one more of the handling figure.
    const std::string page = compare::html_page(table);
    EXPECT_TRUE(test_support::contains(page, "<td class=\"number beyond\">"));
    EXPECT_TRUE(test_support::contains(page, "class=\"bar beyond\""));
    std::size_t dots = 0;
    for (std::size_t at = page.find("<circle class=\"run\""); at != std::string::npos;
         at = page.find("<circle class=\"run\"", at + 1)) {
        ++dots;
    }
    EXPECT_EQ(dots, static_cast<std::size_t>(rates) * 12u + 1u) << "each rate's 12 runs, the handling figure one more";

    // Every run of one column the same as the other's, figure by figure.
    std::vector<std::pair<std::string, compare::run_results>> same;
    for (std::size_t run = 0; run < 5; ++run) {
        same.emplace_back("a", run_of_every_figure(100.0 + static_cast<double>(run), run));
        same.emplace_back("b", run_of_every_figure(100.0 + static_cast<double>(run), run));
    }
    compare::run_results zero = run_of_every_figure(0, 9);
    same.emplace_back("a", zero);
    same.emplace_back("b", zero);
    const compare::comparison_table tie = compare::make_table(compare::columns_of(same));
    EXPECT_EQ(compare::summary_text(tie.summaries[1], 1), "~ x1.00 p=1.00 n=5+5 " + of_rates + " ~)");
    EXPECT_EQ(compare::run_score(zero, tie.scored), std::nullopt) << "a rate of 0 gives no score";
}

// A label of an earlier layout, without a measure, is scored against the
// others over the rates both have, and the note counts those.
TEST(CompareVerdictsInProcess, AnEarlierLayoutIsScoredOverTheRatesBothHave) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    int rates = 0;
    for (int index = 0; index < figure_count; ++index) {
        rates += compare::info_of(compare::figure_at(index)).improvement ? 0 : 1;
    }
    for (std::size_t run = 0; run < 5; ++run) {
        compare::run_results earlier = run_of_every_figure(100.0 + static_cast<double>(run), run);
        for (const compare::aggregate kind : {aggregate::single, aggregate::team, aggregate::improvement}) {
            earlier.figures[static_cast<int>(figure_of(measure::access_read, kind))].reset();
        }
        runs.emplace_back("earlier", earlier);
        runs.emplace_back("now", run_of_every_figure(200.0 + static_cast<double>(run), run));
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    EXPECT_EQ(compare::scored_count(table.scored), rates - 2);
    EXPECT_EQ(table.summaries[1].runs_without_score, 0);
    EXPECT_EQ(table.summaries[1].overall.mark, compare::verdict::beyond_noise);
    EXPECT_EQ(table.summaries[1].rates, rates - 2);
    EXPECT_TRUE(test_support::contains(compare::text_table(table),
                                       "the geometric mean of its " + std::to_string(rates - 2) + " rates"))
        << compare::text_table(table);
}

// Runs under one label that are not alike are told: thread counts that
// differ, figures that killed runs lack (the "more runs" note counts each
// figure's runs), and a label that is also an unlabelled file's time stamp.
TEST(CompareVerdictsInProcess, RunsUnderOneLabelThatAreNotAlikeAreTold) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (std::size_t run = 0; run < 5; ++run) {
        compare::run_results made = run_of_every_figure(100.0 + static_cast<double>(run), run);
        made.threads = run < 3 ? 2 : 4;
        runs.emplace_back("a", made);
        compare::run_results other = run_of_every_figure(200.0 + static_cast<double>(run), run + 10);
        if (run >= 2) {  // killed before the bulk phases
            for (const figure which :
                 {figure_of(measure::bulk_read, aggregate::single), figure_of(measure::bulk_write, aggregate::single),
                  figure_of(measure::bulk_read, aggregate::team), figure_of(measure::bulk_write, aggregate::team),
                  figure_of(measure::bulk_read, aggregate::improvement),
                  figure_of(measure::bulk_write, aggregate::improvement)}) {
                other.figures[static_cast<int>(which)].reset();
            }
        }
        runs.emplace_back("b", other);
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
    EXPECT_EQ(compare::ratio_with_verdict(table.cell(figure_of(measure::bulk_write, aggregate::single), 1), 1),
              "? x1.97 n=5+2");
    ASSERT_EQ(table.short_of_runs.size(), 1u);
    EXPECT_EQ(table.short_of_runs[0].label, "b");
    EXPECT_EQ(table.short_of_runs[0].runs, 2);
    const std::string text = compare::text_table(table);
    EXPECT_TRUE(test_support::contains(
        text,
        "a: its runs ran different thread counts, so they are not runs of one set-up: 2 threads in 3 runs "
        "(results_0.txt, ...); 4 threads in 2 runs (results_3.txt, ...)."))
        << text;
    EXPECT_TRUE(test_support::contains(text, "b needs 2 more runs")) << text;

    test_support::scratch_directory directory;
    const std::string stamped =
        directory.file("results_strovane_windows_mac_mx @ local date 2026.12.13 time 20.02.24.txt");
    const std::string other = directory.file("other.txt");
    std::ofstream(stamped, std::ios::binary) << benchmark_run(1).results;
    std::ofstream(other, std::ios::binary) << benchmark_run(1).results;
    std::ostringstream console;
    std::ostringstream errors;
    EXPECT_EQ(compare::compare({"strovane-compare", stamped, "2026.12.13 20.02.24=" + other}, false, console, errors),
              0);
    EXPECT_TRUE(test_support::contains(errors.str(), "the label 2026.12.13 20.02.24 is also the time stamp"))
        << errors.str();
    const std::string heading = test_support::split_lines(console.str()).front();
    EXPECT_TRUE(test_support::contains(heading, stamped)) << heading;
    EXPECT_FALSE(test_support::contains(heading, "(median of 2)")) << "two set-ups merged: " << heading;
}

// A results file of `template_run` with its single-thread handling figure
// `value`, named with a time stamp `second` seconds after 2026-12-14 08.00.
std::string stamped_run(const test_support::scratch_directory& directory, const std::string& template_run, int second,
                        double value) {
    char name[96];
    std::snprintf(name, sizeof name, "results_strovane_windows_mac_mx @ local date 2026.12.14 time 08.%02d.%02d.txt",
                  second / 60, second % 60);
    std::string text = template_run;
    const std::size_t line = text.find("The system could process");
    const std::size_t number = text.find_first_of("0123456789", line);
    const std::size_t end = text.find(" Files/sec.", number);
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.17g", value);
    text.replace(number, end - number, figure);
    std::ofstream(directory.file(name), std::ios::binary) << text;
    return directory.file(name);
}

// Whole comparisons through the program's entry, each checked in the table,
// the Markdown, the CSV and the JSON: runs in one order or another, one run
// against many, runs in two humps, runs that are not alike.
TEST(CompareWholeComparisons, WhatTheRunsTellReachesEveryOutput) {
    const std::string one_thread_run = benchmark_run(1).results;
    const std::string three_thread_run = benchmark_run(3).results;
    struct planned_run {
        std::string label;
        double value;
        bool three_threads = false;
        bool killed = false;  // cut short after the handling test
    };
    struct comparison_case {
        const char* what;
        std::vector<planned_run> runs;      // in the order made, a second apart
        std::vector<std::string> in_table;  // and in the Markdown
        std::vector<std::string> not_in_table;
        std::string verdict;  // the CSV's and the JSON's for handling, label b
    };
    std::vector<planned_run> alternated;
    std::vector<planned_run> halves;
    std::vector<planned_run> rising;
    std::vector<planned_run> one_against_sixty = {{"a", 100.5}};
    std::vector<planned_run> humps;
    for (int run = 0; run < 10; ++run) {
        const double value = 1000 + (run * 7) % 10;
        alternated.push_back({run % 2 == 0 ? "a" : "b", value});
        halves.push_back({run < 5 ? "a" : "b", value});
        rising.push_back({run % 2 == 0 ? "a" : "b", 1000.0 + run * 10.0});
    }
    for (int run = 1; run <= 60; ++run) {
        one_against_sixty.push_back({"b", static_cast<double>(run)});
    }
    for (int value = 10; value <= 24; ++value) {
        humps.push_back({"a", static_cast<double>(value)});
        humps.push_back({"a", value + 990.0});
    }
    for (int half = 0; half <= 13; ++half) {
        humps.push_back({"b", half / 2.0 + 1.0});
    }
    for (int value = 600; value <= 615; ++value) {
        humps.push_back({"b", static_cast<double>(value)});
    }
    const comparison_case cases[] = {
        {"identical set-ups, alternated",
         alternated,
         {"~ x1.00"},
         {"was made before or after", "run by run"},
         "too_few_for_figures"},
        {"identical set-ups, first half against second",
         halves,
         {"Every run of b was made before or after every run of a"},
         {},
         "too_few_for_figures"},
        {"a figure that rises run by run in both columns",
         rising,
         {"a: file handling, one thread rose run by run (1000 files/s first, 1080 last, p=0.017)",
          "b: file handling, one thread rose run by run"},
         {"was made before or after"},
         "too_few_for_figures"},
        // Alone it would be marked (p = 2/61); held together with every
        // other figure, one run against sixty is too few.
        {"one run against sixty, apart",
         one_against_sixty,
         {"? x0.30 p=0.033 n=1+60", "too few for"},
         {"~ x"},
         "too_few_for_figures"},
        {"runs in two humps",
         humps,
         {"! x1.17 p=", "!: the runs differ beyond the noise"},
         {},
         "beyond_noise_no_direction"},
        {"mixed thread counts under one label",
         {{"a", 100}, {"a", 101, true}, {"b", 100}, {"b", 101}},
         {"a: its runs ran different thread counts"},
         {},
         "too_few_runs"},
        {"killed runs: the bulk figures of fewer runs",
         {{"a", 100},
          {"a", 101},
          {"a", 102},
          {"a", 103},
          {"b", 200},
          {"b", 201},
          {"b", 202, false, true},
          {"b", 203, false, true}},
         {"? x1.00 n=4+2", "b needs 2 more runs"},
         {},
         // 4+4 reach p = 2/70, above 0.05 / 3 for the three figures both
         // columns' runs could mark.
         "too_few_for_figures"},
    };
    for (const comparison_case& example : cases) {
        SCOPED_TRACE(example.what);
        test_support::scratch_directory directory;
        std::vector<std::string> arguments = {"strovane-compare",        "--markdown", "--csv",
                                              directory.file("out.csv"), "--json",     directory.file("out.json")};
        std::vector<std::string> plain = {"strovane-compare"};
        int second = 0;
        for (const planned_run& run : example.runs) {
            std::string file =
                stamped_run(directory, run.three_threads ? three_thread_run : one_thread_run, ++second, run.value);
            if (run.killed) {
                const std::string whole = test_support::read_file(file);
                std::ofstream(file, std::ios::binary) << whole.substr(0, whole.find("High writing"));
            }
            arguments.push_back(run.label + "=" + file);
            plain.push_back(run.label + "=" + file);
        }
        std::ostringstream table;
        std::ostringstream markdown;
        std::ostringstream errors;
        compare::compare(plain, false, table, errors);
        compare::compare(arguments, false, markdown, errors);
        for (const std::string& expected : example.in_table) {
            EXPECT_TRUE(test_support::contains(table.str(), expected)) << expected << " not in:\n" << table.str();
            EXPECT_TRUE(test_support::contains(markdown.str(), expected)) << expected << " not in:\n" << markdown.str();
        }
        for (const std::string& unexpected : example.not_in_table) {
            EXPECT_FALSE(test_support::contains(table.str(), unexpected)) << unexpected << " in:\n" << table.str();
        }
        const std::string csv = test_support::read_file(directory.file("out.csv"));
        EXPECT_TRUE(test_support::contains(csv, "\"File handling, one thread\",files/s,b,")) << csv;
        const std::size_t row = csv.find("\"File handling, one thread\",files/s,b,");
        const std::string line = csv.substr(row, csv.find("\r\n", row) - row);
        EXPECT_TRUE(test_support::contains(line, "," + example.verdict + ",")) << line;
        const std::string json = test_support::read_file(directory.file("out.json"));
        EXPECT_TRUE(test_support::contains(json, "\"verdict\": \"" + example.verdict + "\"")) << example.verdict;
    }
}

}  // namespace
}  // namespace strovane
