// strovane-compare as a person uses it: the program run on results files
// written by the benchmark, and its page rendered by a real browser
// (headless Chromium) into a screenshot, whose pixels must show the bars of
// every label in their colours.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compare/comparison.hpp"
#include "compare/html_page.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

struct colour {
    unsigned char red, green, blue;
};

// Counts of the pixels of each colour in a screenshot, read through
// `convert FILE.png ppm:-` (binary PPM).
std::vector<long> pixels_of(const std::string& png, const std::vector<colour>& colours, int& width, int& height) {
    test_support::program_start start;
    start.arguments = {png, "ppm:-"};
    const test_support::program_run run = test_support::run_program("convert", start);
    std::vector<long> counts(colours.size(), 0);
    std::istringstream ppm(run.standard_output);
    std::string magic;
    int maximum = 0;
    ppm >> magic >> width >> height >> maximum;
    ppm.get();
    if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) {
        ADD_FAILURE() << "no PPM from convert: " << run.standard_error;
        return counts;
    }
    const std::string data = run.standard_output.substr(static_cast<std::size_t>(ppm.tellg()));
    for (std::size_t at = 0; at + 2 < data.size(); at += 3) {
        for (std::size_t index = 0; index < colours.size(); ++index) {
            if (static_cast<unsigned char>(data[at]) == colours[index].red &&
                static_cast<unsigned char>(data[at + 1]) == colours[index].green &&
                static_cast<unsigned char>(data[at + 2]) == colours[index].blue) {
                ++counts[index];
            }
        }
    }
    return counts;
}

compare::run_results run_scaled(double scale) {
    compare::run_results run;
    for (int index = 0; index < compare::figure_count; ++index) {
        run.figures[index] = scale * (1000.0 + 100.0 * index);
    }
    return run;
}

TEST(ComparePage, ShowsTheBarsOfEveryLabelInABrowser) {
    const char* const browser = "/usr/bin/chromium";
    if (access(browser, X_OK) != 0) {
        GTEST_SKIP() << "Chromium is not installed (apt-get install chromium)";
    }
    test_support::scratch_directory directory;
    const std::string page_path = directory.file("compared.html");
    const std::string shot_path = directory.file("compared.png");
    // Five runs a label: tmpfs twice as fast beyond the noise in every
    // figure but the single-thread small writes, where the runs interleave.
    std::string page;
    {
        std::vector<std::pair<std::string, compare::run_results>> runs;
        for (int run = 0; run < 5; ++run) {
            runs.emplace_back("ext4", run_scaled(1.0 + 0.01 * run));
        }
        for (int run = 0; run < 5; ++run) {
            compare::run_results faster = run_scaled(2.0 + 0.01 * run);
            faster.figures[static_cast<int>(compare::figure::access_write_single)] =
                *runs[static_cast<std::size_t>(run)].second[compare::figure::access_write_single] + 5.0;
            runs.emplace_back("tmpfs", faster);
        }
        const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
        ASSERT_EQ(table.cell(compare::figure::access_write_single, 1).mark, compare::verdict::within_noise);
        ASSERT_EQ(table.cell(compare::figure::bulk_read_single, 1).mark, compare::verdict::beyond_noise);
        page = compare::html_page(table);
        std::ofstream(page_path) << page;
    }
    EXPECT_NE(page.find("within the noise of the first column"), std::string::npos) << "no legend for the faded bar";

    test_support::program_start start;
    start.arguments = {"--headless",
                       "--no-sandbox",
                       "--disable-gpu",
                       "--disable-quic",
                       "--no-first-run",
                       "--disable-background-networking",
                       "--disable-component-update",
                       "--disable-sync",
                       "--hide-scrollbars",
                       "--user-data-dir=" + directory.file("profile"),
                       "--window-size=1000,2200",
                       "--screenshot=" + shot_path,
                       "file://" + page_path};
    const test_support::program_run run = test_support::run_program(browser, start);
    if (!test_support::file_exists(shot_path)) {
        GTEST_SKIP() << "Chromium made no screenshot here (exit " << run.exit_status << "): " << run.standard_error;
    }

    // The first two colours of the palette: the labels' bars; then the
    // second's faded form, the bar within the noise.
    int width = 0;
    int height = 0;
    const std::vector<long> counts =
        pixels_of(shot_path, {{0x00, 0x72, 0xb2}, {0xe6, 0x9f, 0x00}, {0xf6, 0xdc, 0xaa}}, width, height);
    EXPECT_EQ(width, 1000);
    // Ten bars per label and legend swatches, each well over a hundred
    // pixels: a page that shows no chart, or only its frame, has none.
    EXPECT_GT(counts[0], 3000) << "bars of the first label";
    EXPECT_GT(counts[1], 3000) << "bars of the second label";
    // The second label's bars stand about twice as high.
    EXPECT_GT(counts[1], counts[0] * 3 / 2);
    // The one bar within the noise is drawn in the faded colour, not the
    // full one: a bar of its size, not a swatch's dozen pixels.
    EXPECT_GT(counts[2], 1000) << "no faded bar";
}

TEST(CompareProgram, TablesGoodFilesAndRefusesBadInputWithStatusTwo) {
    test_support::scratch_directory directory;
    const std::vector<std::string> files = test_support::small_results_files(directory, 3);
    ASSERT_EQ(files.size(), 3u);
    const std::string cut = directory.file("cut.txt");
    {
        const std::string whole = test_support::read_file(files[0]);
        std::ofstream(cut) << whole.substr(0, whole.find("High writing"));
    }
    const std::string original = test_support::read_file(files[0]);
    std::filesystem::create_directory(directory.file("many"));
    for (std::size_t index = 0; index < files.size(); ++index) {
        std::ofstream(directory.file("many/results_" + std::to_string(index) + ".txt"))
            << test_support::read_file(files[index]);
    }

    struct program_case {
        const char* what;
        std::vector<std::string> arguments;
        int exit_status;
        std::vector<std::string> in_output;
        std::vector<std::string> in_errors;
    };
    const program_case cases[] = {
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
        {"a page over an input file", {"--html", files[1], files[1]}, 2, {}, {"is one of the results files"}},
        // `--html` taking the first results file for the page's name.
        {"a page over a results file", {"--html", files[0], files[1]}, 2, {}, {"is a strovane results file"}},
        {"no file at all", {}, 2, {}, {"usage: strovane-compare"}},
        // A POSIX shell leaves a pattern with a label before it as it is.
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
    for (const program_case& example : cases) {
        SCOPED_TRACE(example.what);
        test_support::program_start start;
        start.arguments = example.arguments;
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error;
        for (const std::string& text : example.in_output) {
            EXPECT_NE(run.standard_output.find(text), std::string::npos) << text << " not in:\n" << run.standard_output;
        }
        for (const std::string& text : example.in_errors) {
            EXPECT_NE(run.standard_error.find(text), std::string::npos) << text << " not in:\n" << run.standard_error;
        }
        if (example.in_errors.empty()) {
            EXPECT_EQ(run.standard_error, "");
        }
    }
    EXPECT_EQ(test_support::read_file(files[0]), original) << "a results file was written over";

    test_support::program_start with_page;
    with_page.arguments = {"--html", directory.file("page.html"), files[0], files[1]};
    const test_support::program_run run = test_support::run_strovane_compare(with_page);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(test_support::read_file(directory.file("page.html")).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace strovane
