// The program run for real in the conditions it meets on users' machines:
// a removed or read-only directory, a full disk, directories where its files
// should go, standard input closed or answered early, a kill in the middle.
// In each it must finish by itself, report in full, say what failed and exit
// with status 1.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/private_mounts.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using testing::program_run;
using testing::report_reader;
using testing::scratch_directory;
using testing::sink_kind;
using testing::split_lines;

// Where a condition is set up: the program starts in `work`, a directory
// inside `parent`.
struct fault_setup {
    scratch_directory parent;
    std::string work = parent.file("work");
    testing::program_start start;
    // What the location line shows before the results file name.
    std::string shown_directory = work;
};

enum class results_file { none, prefix, whole };

// "Unable to open file" lines: none, or one for the single-thread read phase
// and one per thread.
enum class unable_lines { none, every_read };

struct fault_case {
    const char* name;
    // Makes the condition; false with a reason where this machine cannot.
    std::function<bool(fault_setup&, std::string& why)> prepare;
    unable_lines unable;
    results_file results;
    std::vector<std::string> diagnostics;
    std::function<void(const fault_setup&)> check = [](const fault_setup&) {};
};

// Test names show the condition rather than the bytes of the case.
void PrintTo(const fault_case& condition, std::ostream* out) { *out << condition.name; }

bool remove_before_start(fault_setup& setup, std::string&) {
    const std::string work = setup.work;
    setup.start.before_exec = [work] { rmdir(work.c_str()); };
    setup.shown_directory = "(null)";
    return true;
}

bool tmpfs_of(fault_setup& setup, const char* size, bool read_only, std::string& why) {
    return testing::enter_private_mount_namespace(why) && testing::mount_tmpfs(setup.work, size, read_only, why);
}

void nothing_left_behind(const fault_setup& setup) {
    EXPECT_EQ(scratch_directory::entries_of(setup.parent.path()), (std::vector<std::string>{}));
}

const std::vector<std::string> removed_directory_diagnostics = {
    "strovane: cannot create the results file results_strovane_windows_mac_mx @ local date ",
    "strovane: file handling: cannot create data-windows-mac-mx.tmp (131072 failed creations): No such file or "
    "directory",
    "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing (25165824 failed puts): ",
    "strovane: small-access read: cannot open data-windows-mac-mx.tmp for reading (8388608 failed gets): ",
    "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): ",
    "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): ",
    "strovane: parallel file handling: cannot create data-windows-mac-mx-<thread>.tmp (",
    "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing (",
    "strovane: parallel small-access read: cannot open data-windows-mac-mx-<thread>.tmp for reading (",
    "strovane: parallel bulk read: cannot open data-windows-mac-mx-<thread>.tmp for reading (",
    "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> (",
};

std::vector<std::string> every_scratch_name() { return testing::scratch_file_names(testing::processors()); }

const fault_case fault_cases[] = {
    {"RemovedDirectory", remove_before_start, unable_lines::every_read, results_file::none,
     removed_directory_diagnostics, [](const fault_setup& setup) { nothing_left_behind(setup); }},
    {"StandardInputClosed",
     [](fault_setup& setup, std::string& why) {
         setup.start.standard_input = "";
         return remove_before_start(setup, why);
     },
     unable_lines::every_read, results_file::none, removed_directory_diagnostics},
    {"LineTypedEarly",
     [](fault_setup& setup, std::string& why) {
         const std::string typed = setup.parent.file("typed");
         std::ofstream(typed) << "\n";
         setup.start.standard_input = typed;
         return remove_before_start(setup, why);
     },
     unable_lines::every_read, results_file::none, removed_directory_diagnostics},
    {"ReadOnlyDirectory",
     [](fault_setup& setup, std::string& why) { return tmpfs_of(setup, "1m", true, why); },
     unable_lines::every_read, results_file::none,
     {"strovane: cannot create the results file results_strovane_windows_mac_mx @ local date ",
      "strovane: file handling: cannot create data-windows-mac-mx.tmp (131072 failed creations): Read-only file "
      "system",
      "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing (25165824 failed puts): "
      "Read-only file system",
      "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing ("},
     [](const fault_setup& setup) { EXPECT_EQ(scratch_directory::entries_of(setup.work), std::vector<std::string>{}); }},
    {"FullFileSystem",
     [](fault_setup& setup, std::string& why) {
         if (!tmpfs_of(setup, "1m", false, why)) {
             return false;
         }
         std::ofstream filler(setup.work + "/filler", std::ios::binary);
         const std::string block(4096, 'f');
         while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
         }
         return true;
     },
     unable_lines::none, results_file::prefix,
     {"strovane: cannot write the results file results_strovane_windows_mac_mx @ local date ",
      ": No space left on device",
      "strovane: small-access write: cannot write data-windows-mac-mx.tmp (25165824 failed puts): No space left on "
      "device"}},
    {"FileSystemTooSmallForTheFirstScratchFile",
     [](fault_setup& setup, std::string& why) { return tmpfs_of(setup, "8m", false, why); },
     unable_lines::none, results_file::prefix,
     {"strovane: small-access write: cannot write data-windows-mac-mx.tmp (",
      "failed puts): No space left on device"}},
    {"FileSystemWithRoomForTheSingleThreadFilesOnly",
     [](fault_setup& setup, std::string& why) { return tmpfs_of(setup, "36m", false, why); },
     unable_lines::none, results_file::prefix,
     {"strovane: parallel small-access write: cannot write data-windows-mac-mx-<thread>.tmp (",
      "strovane: parallel bulk write: cannot write data-windows-mac-mx-<thread> ("},
     [](const fault_setup& setup) {
         for (const char* name : {"data-windows-mac-mx.tmp", "data-windows-mac-mx"}) {
             const auto fill = testing::inspect_fill(setup.work + "/" + name, 0x0B);
             EXPECT_EQ(fill.size, 16777216) << name;
             EXPECT_TRUE(fill.all_equal) << name;
         }
     }},
    {"DirectoriesUnderTheScratchFileNames",
     [](fault_setup& setup, std::string&) {
         for (const std::string& name : every_scratch_name()) {
             const std::string directory = setup.work + "/" + name;
             mkdir(directory.c_str(), 0755);
             std::ofstream(directory + "/keep") << "kept";
         }
         return true;
     },
     unable_lines::none, results_file::whole,
     {"strovane: file handling: cannot create data-windows-mac-mx.tmp (131072 failed creations): Is a directory",
      "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing (25165824 failed puts): Is a "
      "directory",
      "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): Is a directory",
      "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing ("},
     [](const fault_setup& setup) {
         for (const std::string& name : every_scratch_name()) {
             EXPECT_EQ(scratch_directory::entries_of(setup.work + "/" + name), std::vector<std::string>{"keep"})
                 << name;
             EXPECT_EQ(testing::read_file(setup.work + "/" + name + "/keep"), "kept") << name;
         }
     }},
};

class FaultMatrix : public ::testing::TestWithParam<fault_case> {};

TEST_P(FaultMatrix, FinishesReportsInFullSaysWhatFailedAndExitsWithOne) {
    const fault_case& condition = GetParam();
    fault_setup setup;
    ASSERT_EQ(mkdir(setup.work.c_str(), 0755), 0);
    setup.start.directory = setup.work;
    std::string why;
    if (!condition.prepare(setup, why)) {
        GTEST_SKIP() << why;
    }

    const program_run run = testing::run_strovane(setup.start);

    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.exit_status, 1);
    const int threads = testing::processors();
    report_reader console(split_lines(run.standard_output));
    console.pass_over("Unable to open file");
    testing::read_run_report(console, sink_kind::console, threads);
    const std::string path = testing::read_closing(console);
    console.expect_end();
    EXPECT_EQ(console.passed_over(), condition.unable == unable_lines::every_read ? 1 + threads : 0);

    for (const std::string& expected : condition.diagnostics) {
        EXPECT_NE(run.standard_error.find(expected), std::string::npos)
            << "missing: " << expected << "\nin:\n" << run.standard_error;
    }

    const std::string name = testing::results_file_in(setup.work);
    if (condition.results == results_file::none) {
        EXPECT_EQ(name, "");
        const std::string prefix = setup.shown_directory + "/";
        ASSERT_EQ(path.compare(0, prefix.size(), prefix), 0) << path;
        EXPECT_TRUE(testing::is_results_file_name(path.substr(prefix.size()))) << path;
    } else {
        ASSERT_NE(name, "");
        EXPECT_EQ(path, setup.shown_directory + "/" + name);
        report_reader results(split_lines(testing::read_file(path)));
        if (condition.results == results_file::prefix) {
            results.accept_early_end();
        }
        testing::read_run_report(results, sink_kind::results, threads);
        results.expect_end();
    }
    condition.check(setup);
}

INSTANTIATE_TEST_SUITE_P(Conditions, FaultMatrix, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<fault_case>& info) { return info.param.name; });

// Killed while the single-byte writes run: what the results file holds is
// exactly what a full run writes up to there, line by line.
TEST(KilledRun, LeavesOnlyCompleteLinesOfTheReport) {
    scratch_directory directory;
    testing::program_start start;
    start.directory = directory.path();
    bool killed = false;
    std::string results_path;
    start.while_running = [&](int process_id) {
        if (killed) {
            return;
        }
        const std::string name = testing::results_file_in(directory.path());
        if (name.empty()) {
            return;
        }
        results_path = directory.file(name);
        const std::string text = testing::read_file(results_path);
        if (text.find("Low writing and reading speeds:\n\n") != std::string::npos) {
            usleep(200000);
            kill(process_id, SIGKILL);
            killed = true;
        }
    };
    const program_run run = testing::run_strovane(start);

    ASSERT_TRUE(killed) << "the run ended before the small-access test was seen";
    EXPECT_EQ(run.signal, SIGKILL);
    const std::string text = testing::read_file(results_path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "a line reached the file without its end of line";
    report_reader results(split_lines(text));
    results.accept_early_end();
    testing::read_run_report(results, sink_kind::results, testing::processors());
    results.expect_end();
    EXPECT_TRUE(results.ended_early());
}

}  // namespace
}  // namespace strovane
