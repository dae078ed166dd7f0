// strovane-compare as a person uses it: the program run on results files
// written by the benchmark, and its page rendered by a real browser
// (headless Chromium) into a screenshot, whose pixels must show the bars of
// every label in their colours.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compare/model/comparison.hpp"
#include "compare/renderers/html_page.hpp"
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
