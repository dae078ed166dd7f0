#include <gtest/gtest.h>

#include <algorithm>

#include "phases/run_state.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::program_run;
using test_support::program_start;
using test_support::report_reader;
using test_support::scratch_directory;
using test_support::sink_kind;
using test_support::split_lines;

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
    const program_run run = test_support::run_strovane(start);

    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(test_support::file_exists(start.standard_error_file));
    EXPECT_EQ(test_support::read_file(start.standard_error_file), "");

    const int threads = processor_team_size();
    report_reader console(split_lines(run.standard_output));
    test_support::read_run_report(console, sink_kind::console, threads);
    const std::string path = test_support::read_closing(console);
    console.expect_end();

    const std::string name = test_support::results_file_in(directory.path());
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(path, directory.file(name));

    report_reader results(split_lines(test_support::read_file(path)));
    test_support::read_run_report(results, sink_kind::results, threads);
    results.expect_end();

    std::vector<std::string> expected_files = test_support::scratch_file_names(threads);
    expected_files.push_back(name);
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(directory.entries(), expected_files);
    for (const test_support::scratch_file_left& file : test_support::scratch_files_left(threads, run_counts{})) {
        const auto fill = test_support::inspect_fill(directory.file(file.name), 0x0B);
        EXPECT_EQ(fill.size, file.bytes) << file.name;
        EXPECT_TRUE(fill.all_equal) << file.name;
    }
}

}  // namespace
}  // namespace strovane
