#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using testing::program_run;
using testing::program_start;
using testing::report_reader;
using testing::run_program;
using testing::scratch_directory;
using testing::sink_kind;
using testing::split_lines;

const std::regex results_file_pattern(
    R"(results_strovane_windows_mac_mx @ local date \d{4}\.\d{2}\.\d{2} time \d{2}\.\d{2}\.\d{2}\.txt)");

int processors() { return static_cast<int>(std::thread::hardware_concurrency()); }

// Reads a whole report of `threads` threads off one sink.
void read_whole_report(report_reader& reader, sink_kind sink, int threads, bool open_fails) {
    if (open_fails) {
        reader.pass_over("Unable to open file");
    }
    testing::read_header(reader, sink, threads);
    const testing::single_figures single = testing::read_single_tests(reader, sink, testing::full_work, false);
    testing::read_parallel_handling(reader, sink, threads, testing::full_work, single.files_per_sec);
    testing::read_parallel_access(reader, sink, threads, testing::full_work, single);
    testing::read_parallel_bulk(reader, sink, threads, testing::full_work, single);
}

// The real program at full size, with arguments that must change nothing and
// standard input at its end.
TEST(StrovaneRun, FullRunReportsEverythingAndLeavesItsFiles) {
    scratch_directory directory;
    program_start start;
    start.directory = directory.path();
    start.arguments = {"--threads", "1", "small"};
    const program_run run = run_program(STROVANE_BINARY, start);

    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");

    const int threads = processors();
    report_reader console(split_lines(run.standard_output));
    read_whole_report(console, sink_kind::console, threads, false);
    const std::string path = testing::read_closing(console);
    console.expect_end();

    const std::string prefix = directory.path() + "/";
    ASSERT_EQ(path.compare(0, prefix.size(), prefix), 0) << path;
    const std::string name = path.substr(prefix.size());
    EXPECT_TRUE(std::regex_match(name, results_file_pattern)) << name;

    report_reader results(split_lines(testing::read_file(path)));
    read_whole_report(results, sink_kind::results, threads, false);
    results.expect_end();

    std::vector<std::string> expected_files = {"data-windows-mac-mx", "data-windows-mac-mx.tmp", name};
    for (int thread = 0; thread < threads; ++thread) {
        expected_files.push_back("data-windows-mac-mx-" + std::to_string(thread));
        expected_files.push_back("data-windows-mac-mx-" + std::to_string(thread) + ".tmp");
    }
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(directory.entries(), expected_files);
    for (const std::string& file : expected_files) {
        if (file == name) {
            continue;
        }
        const auto fill = testing::inspect_fill(directory.file(file), 0x0B);
        EXPECT_EQ(fill.size, 16777216) << file;
        EXPECT_TRUE(fill.all_equal) << file;
    }
}

TEST(StrovaneRun, RemovedDirectoryStillReportsInFullAndFails) {
    scratch_directory parent;
    const std::string gone = parent.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    program_start start;
    start.directory = gone;
    start.before_exec = [gone] { rmdir(gone.c_str()); };
    const program_run run = run_program(STROVANE_BINARY, start);

    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.exit_status, 1);

    const int threads = processors();
    report_reader console(split_lines(run.standard_output));
    read_whole_report(console, sink_kind::console, threads, true);
    const std::string path = testing::read_closing(console);
    console.expect_end();
    // Once in the single-thread read phase, once per thread in the parallel one.
    EXPECT_EQ(console.passed_over(), 1 + threads);

    ASSERT_EQ(path.compare(0, 7, "(null)/"), 0) << path;
    EXPECT_TRUE(std::regex_match(path.substr(7), results_file_pattern)) << path;
    EXPECT_TRUE(parent.entries().empty());

    for (const char* expected : {
             "strovane: cannot create the results file results_strovane_windows_mac_mx @ ",
             "strovane: file handling: cannot create data-windows-mac-mx.tmp (131072 failed creations): ",
             "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing (25165824 failed puts): ",
             "strovane: small-access read: cannot open data-windows-mac-mx.tmp for reading (8388608 failed gets): ",
             "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): ",
             "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): ",
             "strovane: parallel file handling: cannot create data-windows-mac-mx-<thread>.tmp (",
             "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing (",
             "strovane: parallel small-access read: cannot open data-windows-mac-mx-<thread>.tmp for reading (",
             "strovane: parallel bulk read: cannot open data-windows-mac-mx-<thread>.tmp for reading (",
             "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> (",
         }) {
        EXPECT_NE(run.standard_error.find(expected), std::string::npos)
            << "missing: " << expected << "\nin:\n" << run.standard_error;
    }
}

}  // namespace
}  // namespace strovane
