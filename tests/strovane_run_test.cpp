#include <gtest/gtest.h>

#include <algorithm>

#include "phases/run_state.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using testing::program_run;
using testing::program_start;
using testing::report_reader;
using testing::scratch_directory;
using testing::sink_kind;
using testing::split_lines;

// The real program at full size, with arguments that must change nothing,
// standard input at its end and standard error in a file: a clean run leaves
// that file empty (no progress line either, standard error is no terminal).
TEST(StrovaneRun, FullRunReportsEverythingAndLeavesItsFiles) {
    scratch_directory directory;
    scratch_directory elsewhere;
    program_start start;
    start.directory = directory.path();
    start.arguments = {"--threads", "1", "small"};
    start.standard_error_file = elsewhere.file("standard-error");
    const program_run run = testing::run_strovane(start);

    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(testing::file_exists(start.standard_error_file));
    EXPECT_EQ(testing::read_file(start.standard_error_file), "");

    const int threads = processor_team_size();
    report_reader console(split_lines(run.standard_output));
    testing::read_run_report(console, sink_kind::console, threads);
    const std::string path = testing::read_closing(console);
    console.expect_end();

    const std::string name = testing::results_file_in(directory.path());
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(path, directory.file(name));

    report_reader results(split_lines(testing::read_file(path)));
    testing::read_run_report(results, sink_kind::results, threads);
    results.expect_end();

    std::vector<std::string> expected_files = testing::scratch_file_names(threads);
    expected_files.push_back(name);
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(directory.entries(), expected_files);
    for (const std::string& file : testing::scratch_file_names(threads)) {
        const auto fill = testing::inspect_fill(directory.file(file), 0x0B);
        EXPECT_EQ(fill.size, 16777216) << file;
        EXPECT_TRUE(fill.all_equal) << file;
    }
}

}  // namespace
}  // namespace strovane
