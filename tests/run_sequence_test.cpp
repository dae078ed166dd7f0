// The whole run sequence in process at small counts: what a full run does,
// on every platform the tests run on, Windows under Wine included, in a
// few seconds instead of minutes.

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/results_location.hpp"
#include "app/run_sequence.hpp"
#include "phases/run_state.hpp"
#include "platform/process.hpp"
#include "support/report_layout.hpp"
#include "support/results_files.hpp"
#include "support/scratch_directory.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {
namespace {

using test_support::report_reader;
using test_support::sink_kind;

using test_support::small_run;
using test_support::small_work;

TEST(RunSequence, ASmallRunReportsOnBothSinksAndLeavesItsFiles) {
    test_support::scratch_directory directory;
    test_support::current_directory inside(directory.path());
    std::ostringstream console;
    std::ostringstream errors;
    std::istringstream input("\n");

    EXPECT_EQ(run_sequence(small_run, console, errors, input), 0);
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(input.eof() || input.peek() == std::char_traits<char>::eof()) << "the Enter key was not read";

    const int threads = processor_team_size();
    report_reader on_console(test_support::split_lines(console.str()));
    test_support::read_run_report(on_console, sink_kind::console, threads, small_work);
    const std::string path = test_support::read_closing(on_console);
    on_console.expect_end();

    const std::string name = test_support::results_file_in(directory.path());
    ASSERT_NE(name, "");
    // The location is the directory the run stood in, where the file is.
    EXPECT_EQ(path, results_path(test_support::taken_working_directory().c_str(), name.c_str()));

    report_reader in_results(test_support::split_lines(test_support::read_text_file(directory.file(name))));
    test_support::read_run_report(in_results, sink_kind::results, threads, small_work);
    in_results.expect_end();

    std::vector<std::string> expected = test_support::scratch_file_names(threads);
    expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(directory.entries(), expected);
    for (const test_support::scratch_file_left& file :
         test_support::scratch_files_left(threads, test_support::small_run)) {
        const auto fill = test_support::inspect_fill(directory.file(file.name), 0x0B);
        EXPECT_EQ(fill.size, file.bytes) << file.name;
        EXPECT_TRUE(fill.all_equal) << file.name;
    }
}

// Each run keeps its own failure state: a run that failed leaves the next
// run of the same process clean, and a clean run does not hide a failure
// of its own behind an earlier success.
TEST(RunSequence, EachRunOfAProcessHasItsOwnFailureState) {
    const run_counts tiny_run = test_support::small_run_and([](run_counts& made) {
        made.handling_iterations = 4;
        made.access.file_bytes = 1024;
        made.access.second_pass_bytes = 512;
        made.bulk_bytes = 2048;
        made.threads = 2;
    });
    struct run_case {
        const char* what;
        bool directory_under_the_scratch_name;
        int status;
    };
    const run_case cases[] = {
        {"clean", false, 0},
        {"a directory where the scratch file goes", true, 1},
        {"clean again", false, 0},
        {"failing again", true, 1},
    };
    for (const run_case& each : cases) {
        test_support::scratch_directory directory;
        test_support::current_directory inside(directory.path());
        if (each.directory_under_the_scratch_name) {
            ASSERT_TRUE(std::filesystem::create_directory(scratch_file_name));
        }
        std::ostringstream console;
        std::ostringstream errors;
        std::istringstream input("\n");
        const int status = run_sequence(tiny_run, console, errors, input);
        const std::string diagnostics = errors.str();
        EXPECT_EQ(status, each.status) << each.what << "\n" << diagnostics;
        EXPECT_EQ(diagnostics.empty(), each.status == 0) << each.what << "\n" << diagnostics;
    }
}

// A folder named in other scripts than Latin: the location line must show it
// as it is (UTF-8), not as the Windows ANSI code page's question marks.
TEST(RunSequence, ShowsTheCurrentDirectoryInUtf8WhateverItsScript) {
    test_support::scratch_directory directory;
    const std::filesystem::path named =
        std::filesystem::path(directory.path()) / std::filesystem::path(u8"données-測試");
    ASSERT_TRUE(std::filesystem::create_directory(named));
    test_support::current_directory inside(named);

    // The caller gives the copy back.
    const std::unique_ptr<char, decltype(&std::free)> taken(take_working_directory(), &std::free);
    ASSERT_NE(taken, nullptr);
    const std::u8string expected = std::filesystem::current_path().u8string();
    EXPECT_EQ(std::string(taken.get()), std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(test_support::contains(std::string(taken.get()),
                                       "donn\xc3\xa9"
                                       "es-\xe6\xb8\xac\xe8\xa9\xa6"))
        << taken.get();
}

}  // namespace
}  // namespace strovane
