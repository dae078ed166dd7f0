// Another program run to its end in a folder of its own, as strovane-rounds
// runs the benchmark: the benchmark's test build at small counts, in a
// folder whose name has a space and a letter outside ASCII.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/report_layout.hpp"
#include "platform/child_process.hpp"
#include "platform/system_file.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

const std::vector<std::string> small_counts = test_support::count_arguments(test_support::small_run);

// Under an emulator too: there the benchmark started is a host script
// that starts it through the emulator, as a kernel's handler would.
class ChildProcess : public ::testing::Test {};

TEST_F(ChildProcess, RunsAProgramInItsFolderAndReadsWhatItWrote) {
    const test_support::scratch_directory directory;
    const std::string folder = directory.file("run folder \xc3\xa9");
    std::filesystem::create_directory(test_support::utf8_path(folder));
    const child_process::outcome run =
        child_process::run_in(STROVANE_SMALL_COUNTS_BINARY, small_counts, folder, 1 << 20);
    ASSERT_TRUE(run.started) << run.start_error;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(run.output_cut);
    // Its report, up to the path of the results file it wrote in the folder.
    const std::string path_line = layout::results_path_lead;
    const std::size_t at = run.output.find(path_line);
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string path =
        run.output.substr(at + path_line.size(), run.output.find('\n', at) - at - path_line.size());
    EXPECT_NE(path.find("run folder \xc3\xa9"), std::string::npos) << path;
    bool results_in_folder = false;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::utf8_path(folder))) {
        results_in_folder = results_in_folder || entry.path().filename().string().rfind("results_", 0) == 0;
    }
    EXPECT_TRUE(results_in_folder) << path;
}

// A folder whose path is longer than Windows' 260 characters, as a folder
// deep in a user's tree can be: the program starts there (on Windows under
// the folder's short name where its volume keeps one), or its start fails
// and says the name is too long; never in another folder.
TEST_F(ChildProcess, AFolderPastTheOldPathLimitRunsOrIsToldTooLong) {
    const test_support::scratch_directory directory;
    std::string folder = directory.path();
    while (folder.size() < 300) {
        folder += "/a folder deep in a tree \xc3\xa9";
    }
    std::error_code error;
    std::filesystem::create_directories(test_support::utf8_path(folder), error);
    ASSERT_FALSE(error) << error.message();
    const child_process::outcome run =
        child_process::run_in(STROVANE_SMALL_COUNTS_BINARY, small_counts, folder, 1 << 20);
    if (!run.started) {
        EXPECT_EQ(run.start_error, ENAMETOOLONG);
        return;
    }
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // The results file its report names (on Windows by the short name it
    // started in) is there, and its folder is this one.
    const std::string path_line = layout::results_path_lead;
    const std::size_t at = run.output.find(path_line);
    ASSERT_NE(at, std::string::npos) << run.output;
    std::string path = run.output.substr(at + path_line.size(), run.output.find('\n', at) - at - path_line.size());
    if (!path.empty() && path.back() == '\r') {
        path.pop_back();
    }
    EXPECT_TRUE(test_support::file_exists(path)) << path;
    const std::string named_folder = path.substr(0, path.find_last_of("/\\"));
    const system_file::file_identity started_in = system_file::identity_of_named(named_folder.c_str(), true);
    const system_file::file_identity made = system_file::identity_of_named(folder.c_str(), true);
    ASSERT_TRUE(made.known);
    EXPECT_TRUE(started_in == made) << named_folder;
}

TEST_F(ChildProcess, TellsWhatKeptItFromStartingOrHowItEnded) {
    const test_support::scratch_directory directory;
    // A program or a folder that is not there: not started, and why.
    const child_process::outcome no_program =
        child_process::run_in(directory.file("no such program.exe"), {}, directory.path(), 1024);
    EXPECT_FALSE(no_program.started);
    EXPECT_EQ(no_program.start_error, ENOENT);
    const child_process::outcome no_folder =
        child_process::run_in(STROVANE_SMALL_COUNTS_BINARY, small_counts, directory.file("gone"), 1024);
    EXPECT_FALSE(no_folder.started);
    EXPECT_EQ(no_folder.start_error, ENOENT);
    // An argument with blanks, quotes and backslashes reaches the program as
    // one unknown option: it exits with 2 having written nothing.
    const child_process::outcome refused = child_process::run_in(
        STROVANE_SMALL_COUNTS_BINARY, {"--no such \"option\" \\", "\\\\"}, directory.path(), 1024);
    ASSERT_TRUE(refused.started);
    EXPECT_TRUE(refused.exited);
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_EQ(refused.output, "");
    // More output than is kept: the rest is read and dropped, and the
    // program ends as it would.
    const child_process::outcome cut =
        child_process::run_in(STROVANE_SMALL_COUNTS_BINARY, small_counts, directory.path(), 100);
    ASSERT_TRUE(cut.started);
    EXPECT_EQ(cut.exit_status, 0);
    EXPECT_EQ(cut.output.size(), 100u);
    EXPECT_TRUE(cut.output_cut);
}

}  // namespace
}  // namespace strovane
