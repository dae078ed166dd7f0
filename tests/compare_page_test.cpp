// strovane-compare as a person uses it: the program run on results files
// written by the benchmark, and its page rendered by a real browser
// (headless Chromium) into a screenshot, whose pixels must show the bars of
// every label in their colours.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "compare/model/comparison.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/forest_plot.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/markdown_export.hpp"
#include "compare/renderers/table_texts.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using compare::aggregate;
using compare::figure_of;
using layout::measure;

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

// The page's answer first: one chart of every rate's ratio with the interval
// its mark was decided on, on one log scale, each drawn by what it came to,
// its words the table's own; before the table, and an improvement in none.
TEST(ComparePage, TheAnswerIsDrawnFirstAsEveryRatesIntervalOnALogScale) {
    std::mt19937_64 draw(61);
    std::normal_distribution<double> noise(0.0, 0.02);
    compare::column first{"disk", {}};
    compare::column other{"ram", {}};
    // One rate x1.5 apart, one x0.8, one far too noisy to settle.
    const compare::figure faster = figure_of(measure::handling, aggregate::single);
    const compare::figure slower = figure_of(measure::access_write, aggregate::single);
    const compare::figure noisy = figure_of(measure::bulk_write, aggregate::team);
    for (int round = 1; round <= 14; ++round) {
        compare::run_results one;
        compare::run_results two;
        one.round = two.round = round;
        for (int index = 0; index < compare::figure_count; ++index) {
            const compare::figure which = compare::figure_at(index);
            const double apart = which == faster ? 1.5 : which == slower ? 0.8 : 1.0;
            const double spread = which == noisy ? 30.0 : 1.0;
            one.figures[static_cast<std::size_t>(index)] = 1000.0 * std::exp(spread * noise(draw));
            two.figures[static_cast<std::size_t>(index)] = 1000.0 * apart * std::exp(spread * noise(draw));
        }
        first.runs.push_back(one);
        other.runs.push_back(two);
    }
    const compare::comparison_table table =
        compare::make_table({first, other}, 1.10, {compare::noise_level, compare::look_design{30}});
    const std::string page = compare::html_page(table);
    const std::size_t forest = page.find("<svg class=\"chart forest\"");
    ASSERT_NE(forest, std::string::npos);
    EXPECT_LT(forest, page.find("<table>"));
    // Above it, the answer in words: what was compared, after how many
    // rounds, and what each figure came to.
    const std::size_t answer = page.find("<p class=\"answer\">ram against disk, after 14 rounds: ");
    ASSERT_NE(answer, std::string::npos) << page.substr(0, 4000);
    EXPECT_LT(answer, forest);
    EXPECT_NE(
        page.find("; the figures one by one: beyond the noise: " + compare::info_of(faster).name + " x1.50", answer),
        std::string::npos)
        << page.substr(answer, 600);
    // The same answer, word for word, first in the Markdown, in the JSON and
    // as the last field of the CSV's overall row of the label answered.
    const std::string said = page.substr(answer + 18, page.find("</p>", answer) - answer - 18);
    EXPECT_EQ(compare::markdown_export(table).rfind("**" + said + "**\n", 0), 0u) << said;
    EXPECT_NE(compare::json_export(table).find("\"answer\": \"" + said + "\""), std::string::npos) << said;
    const std::string csv = compare::csv_export(table);
    const auto row_of = [&](const std::string& start) {
        const std::size_t at = csv.find("\r\n" + start);
        return at == std::string::npos ? std::string() : csv.substr(at + 2, csv.find("\r\n", at + 2) - at - 2);
    };
    EXPECT_TRUE(row_of("overall,rates,ram,").ends_with(",\"" + said + "\"")) << row_of("overall,rates,ram,");
    EXPECT_TRUE(row_of("overall,rates,disk,").ends_with(",,")) << "the first column answers nothing";
    const std::string svg = compare::forest_plot_svg(table, 1);
    std::map<double, double> x_by_estimate;
    int drawn = 0;
    for (int index = 0; index < compare::figure_count; ++index) {
        const compare::figure which = compare::figure_at(index);
        const compare::table_cell& cell = table.cell(which, 1);
        const std::size_t group = svg.find("data-figure=\"" + compare::info_of(which).name + "\"");
        if (compare::info_of(which).improvement) {
            EXPECT_EQ(group, std::string::npos) << compare::info_of(which).name;
            continue;
        }
        ASSERT_NE(group, std::string::npos) << compare::info_of(which).name;
        ++drawn;
        const std::size_t mark_at = svg.rfind("data-mark=\"", group) + 11;
        const std::string mark = svg.substr(mark_at, svg.find('"', mark_at) - mark_at);
        const std::map<compare::verdict, std::string> drawn_as = {{compare::verdict::beyond_noise, "beyond"},
                                                                  {compare::verdict::same_within, "same"},
                                                                  {compare::verdict::within_noise, "within"}};
        const auto expected = drawn_as.find(cell.mark);
        EXPECT_EQ(mark, expected == drawn_as.end() ? "undecided" : expected->second) << compare::info_of(which).name;
        EXPECT_NE(svg.find(compare::mark_prefix(cell.mark) + compare::cell_estimate_text(cell), group),
                  std::string::npos);
        const std::size_t circle = svg.find("cx=\"", group) + 4;
        x_by_estimate[cell.estimate->estimate] = std::stod(svg.substr(circle));
    }
    EXPECT_EQ(drawn, compare::figures_of_kind(compare::aggregate::single) +
                         compare::figures_of_kind(compare::aggregate::team));
    // One scale for all: the larger the ratio, the further right.
    double left = -1.0;
    for (const auto& [estimate, x] : x_by_estimate) {
        EXPECT_GT(x, left) << estimate;
        left = x;
    }
    // What the rounds came to, each its own way.
    EXPECT_EQ(table.cell(faster, 1).mark, compare::verdict::beyond_noise);
    EXPECT_EQ(table.cell(slower, 1).mark, compare::verdict::beyond_noise);
    EXPECT_NE(svg.find("data-mark=\"same\""), std::string::npos);
    EXPECT_NE(svg.find("data-mark=\"within\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"band\""), std::string::npos) << "the band from 1/R to R";
}

TEST(ComparePage, ShowsTheBarsOfEveryLabelInABrowser) {
    const char* const browser = "/usr/bin/chromium";
    if (access(browser, X_OK) != 0) {
        GTEST_SKIP() << "Chromium is not installed (apt-get install chromium)";
    }
    test_support::scratch_directory directory;
    const std::string page_path = directory.file("compared.html");
    const std::string shot_path = directory.file("compared.png");
    // Six runs a label (five are too few to mark any figure with all held
    // together): tmpfs twice as fast beyond the noise in every figure but
    // the single-thread small writes, where the runs interleave.
    std::string page;
    {
        std::vector<std::pair<std::string, compare::run_results>> runs;
        for (int run = 0; run < 6; ++run) {
            runs.emplace_back("ext4", run_scaled(1.0 + 0.01 * run));
        }
        for (int run = 0; run < 6; ++run) {
            compare::run_results faster = run_scaled(2.0 + 0.01 * run);
            faster.figures[static_cast<int>(figure_of(measure::access_write, aggregate::single))] =
                *runs[static_cast<std::size_t>(run)].second[figure_of(measure::access_write, aggregate::single)] + 5.0;
            runs.emplace_back("tmpfs", faster);
        }
        const compare::comparison_table table = compare::make_table(compare::columns_of(runs));
        ASSERT_EQ(table.cell(figure_of(measure::access_write, aggregate::single), 1).mark,
                  compare::verdict::within_noise);
        ASSERT_EQ(table.cell(figure_of(measure::bulk_read, aggregate::single), 1).mark, compare::verdict::beyond_noise);
        page = compare::html_page(table);
        std::ofstream(page_path) << page;
    }
    EXPECT_TRUE(test_support::contains(page, "within the noise of the first column")) << "no legend for the faded bar";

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

}  // namespace
}  // namespace strovane
