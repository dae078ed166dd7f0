// The program's process run for real, at small counts, in the conditions it
// meets on users' machines:
// a removed or read-only directory, a full disk, directories, links and
// FIFOs where its files should go, standard streams closed or closing early,
// an OpenMP environment of its own, a kill in the middle. In each it must
// finish by itself, touch nothing outside its directory, report in full
// where there is a console, say what failed and exit with status 1.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <functional>

#include "app/results_location.hpp"
#include "phases/run_state.hpp"
#include "support/private_mounts.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::program_run;
using test_support::report_reader;
using test_support::scratch_directory;
using test_support::sink_kind;
using test_support::split_lines;

// Every row runs the program's own start (a test build that takes its
// counts as arguments) with this much work: what a condition does to a run
// does not depend on the run's length, and the matrix takes seconds instead
// of an hour. The one full-length run is in strovane_run_test.cpp.
constexpr run_counts matrix_counts = test_support::small_run_and([](run_counts& made) {
    made.handling_iterations = 64;
    made.access.file_bytes = 65536;
    made.access.second_pass_bytes = 32768;
    made.bulk_bytes = 65536;
});

// "(64 failed creations)", as a diagnostic counts them.
std::string failed(std::uint64_t count, const char* what) {
    return "(" + std::to_string(count) + " failed " + what + ")";
}

// Where a condition is set up: the program starts in `work`, a directory
// inside `parent`.
struct fault_setup {
    fault_setup() = default;
    fault_setup(const fault_setup&) = delete;
    fault_setup& operator=(const fault_setup&) = delete;
    // Off before `parent` is removed, which a directory mounted on stops.
    ~fault_setup() {
        if (mounted) {
            test_support::unmount(work);
        }
    }
    scratch_directory parent;
    std::string work = parent.file("work");
    test_support::program_start start;
    // What the location line shows before the results file name.
    std::string shown_directory = work;
    bool mounted = false;
};

// The results file: none at all, what a run writes up to a failure, or all
// of it.
enum class results_file { none, prefix, whole };

// What reaches the console: the whole report, nothing (standard output
// closed at start), or what came before the reader went away.
enum class console_report { whole, none, cut };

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
    console_report console = console_report::whole;
    // A clean run that is merely started in an unusual way exits with 0.
    int exit_status = 1;
    // The team the run must show; 0: one thread per processor.
    int threads = 0;
    run_counts counts = matrix_counts;

    test_support::work_done work() const { return test_support::work_of(counts); }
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
    setup.mounted =
        test_support::enter_private_mount_namespace(why) && test_support::mount_tmpfs(setup.work, size, read_only, why);
    return setup.mounted;
}

void nothing_left_behind(const fault_setup& setup) {
    EXPECT_EQ(scratch_directory::entries_of(setup.parent.path()), (std::vector<std::string>{}));
}

const std::vector<std::string> removed_directory_diagnostics = {
    "strovane: cannot create the results file results_strovane_windows_mac_mx @ local date ",
    "strovane: file handling: cannot create data-windows-mac-mx.tmp " +
        failed(matrix_counts.handling_iterations, "creations") +
        ": No such file or "
        "directory",
    "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing " +
        failed(matrix_counts.access.accesses(), "puts") + ": ",
    "strovane: small-access read: cannot open data-windows-mac-mx.tmp for reading " +
        failed(matrix_counts.access.second_pass_bytes, "gets") + ": ",
    "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): ",
    "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): ",
    "strovane: parallel file handling: cannot create data-windows-mac-mx-<thread>.tmp (",
    "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing (",
    "strovane: parallel small-access read: cannot open data-windows-mac-mx-<thread>.tmp for reading (",
    "strovane: parallel bulk read: cannot open data-windows-mac-mx-<thread>.tmp for reading (",
    "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> (",
};

std::vector<std::string> every_scratch_name() { return test_support::scratch_file_names(processor_team_size()); }

// Links to files outside the directory, under every name the run writes:
// each scratch name, and the results file's name for the seconds in which
// the run may start (it is taken from the clock).
const std::string link_target_text = "not the benchmark's to touch";

std::vector<std::string> results_names_from_now(int seconds) {
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (int second = 0; second < seconds; ++second) {
        const std::time_t then = now + second;
        char time_stamp[name_buffer_size];
        char name[name_buffer_size];
        build_results_file_name(local_time(then), time_stamp, name);
        names.push_back(name);
    }
    return names;
}

bool links_under_every_name(fault_setup& setup, std::string&) {
    std::vector<std::string> names = every_scratch_name();
    for (const std::string& name : results_names_from_now(5)) {
        names.push_back(name);
    }
    for (const std::string& name : names) {
        const std::string target = setup.parent.file("target " + name);
        std::ofstream(target) << link_target_text;
        if (symlink(target.c_str(), (setup.work + "/" + name).c_str()) != 0) {
            return false;
        }
    }
    return true;
}

void link_targets_untouched(const fault_setup& setup) {
    for (const std::string& entry : scratch_directory::entries_of(setup.parent.path())) {
        if (entry.rfind("target ", 0) == 0) {
            EXPECT_EQ(test_support::read_file(setup.parent.file(entry)), link_target_text) << entry;
        }
    }
    // The results file's links are still links: nothing was written through
    // them and nothing replaced them; the results are in the one regular
    // file beside them.
    int links = 0;
    int regular_files = 0;
    for (const std::string& entry : scratch_directory::entries_of(setup.work)) {
        if (test_support::is_results_file_name(entry)) {
            struct stat status {};
            EXPECT_EQ(lstat((setup.work + "/" + entry).c_str(), &status), 0);
            links += S_ISLNK(status.st_mode) ? 1 : 0;
            regular_files += S_ISREG(status.st_mode) ? 1 : 0;
        }
    }
    EXPECT_EQ(links, 5);
    EXPECT_EQ(regular_files, 1);
}

bool fifos_under_every_name(fault_setup& setup, std::string& why) {
    for (const std::string& name : every_scratch_name()) {
        if (mkfifo((setup.work + "/" + name).c_str(), 0644) != 0) {
            why = "cannot make a FIFO here";
            return false;
        }
    }
    return true;
}

// The scratch files a clean run of `counts` leaves, each full of 0x0B.
void scratch_files_complete(const fault_setup& setup, const run_counts& counts) {
    for (const test_support::scratch_file_left& file :
         test_support::scratch_files_left(processor_team_size(), counts)) {
        const auto fill = test_support::inspect_fill(setup.work + "/" + file.name, 0x0B);
        EXPECT_EQ(fill.size, static_cast<std::int64_t>(file.bytes)) << file.name;
        EXPECT_TRUE(fill.all_equal) << file.name;
    }
}

// Single-byte writes enough for a second or more: the console's reader goes
// away while the report is still being written.
constexpr run_counts console_outliving_counts = test_support::small_run_and([](run_counts& made) {
    made.handling_iterations = 64;
    made.access.file_bytes = 400000;
    made.access.second_pass_bytes = 100000;
    made.bulk_bytes = 65536;
});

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
     unable_lines::every_read,
     results_file::none,
     {"strovane: cannot create the results file results_strovane_windows_mac_mx @ local date ",
      "strovane: file handling: cannot create data-windows-mac-mx.tmp " +
          failed(matrix_counts.handling_iterations, "creations") +
          ": Read-only file "
          "system",
      "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing " +
          failed(matrix_counts.access.accesses(), "puts") +
          ": "
          "Read-only file system",
      "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing ("},
     [](const fault_setup& setup) {
         EXPECT_EQ(scratch_directory::entries_of(setup.work), std::vector<std::string>{});
     }},
    {"FullFileSystem",
     [](fault_setup& setup, std::string& why) {
         if (!tmpfs_of(setup, "1m", false, why)) {
             return false;
         }
         std::ofstream filler(setup.work + "/filler", std::ios::binary);
         const std::string block(4096, 'f');
         while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
         return true;
     },
     unable_lines::none,
     results_file::prefix,
     {"strovane: cannot write the results file results_strovane_windows_mac_mx @ local date ",
      ": No space left on device",
      "strovane: small-access write: cannot write data-windows-mac-mx.tmp " +
          failed(matrix_counts.access.accesses(), "puts") +
          ": No space left on "
          "device"}},
    {"FileSystemTooSmallForTheFirstScratchFile",
     [](fault_setup& setup, std::string& why) { return tmpfs_of(setup, "32k", false, why); },
     unable_lines::none,
     results_file::prefix,
     {"strovane: small-access write: cannot write data-windows-mac-mx.tmp (", "failed puts): No space left on device"}},
    {"FileSystemWithRoomForTheSingleThreadFilesOnly",
     [](fault_setup& setup, std::string& why) { return tmpfs_of(setup, "144k", false, why); },
     unable_lines::none,
     results_file::prefix,
     {"strovane: parallel small-access write: cannot write data-windows-mac-mx-<thread>.tmp (",
      "strovane: parallel bulk write: cannot write data-windows-mac-mx-<thread> ("},
     [](const fault_setup& setup) {
         for (const char* name : {"data-windows-mac-mx.tmp", "data-windows-mac-mx"}) {
             const auto fill = test_support::inspect_fill(setup.work + "/" + name, 0x0B);
             EXPECT_EQ(fill.size, static_cast<std::int64_t>(matrix_counts.access.file_bytes)) << name;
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
     unable_lines::every_read,
     results_file::whole,
     {"strovane: file handling: cannot create data-windows-mac-mx.tmp " +
          failed(matrix_counts.handling_iterations, "creations") + ": Is a directory",
      "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing " +
          failed(matrix_counts.access.accesses(), "puts") +
          ": Is a "
          "directory",
      "strovane: small-access read: cannot open data-windows-mac-mx.tmp for reading " +
          failed(matrix_counts.access.second_pass_bytes, "gets") +
          ": Is a "
          "directory",
      "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): Is a directory",
      "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): Is a directory",
      "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing ("},
     [](const fault_setup& setup) {
         for (const std::string& name : every_scratch_name()) {
             EXPECT_EQ(scratch_directory::entries_of(setup.work + "/" + name), std::vector<std::string>{"keep"})
                 << name;
             EXPECT_EQ(test_support::read_file(setup.work + "/" + name + "/keep"), "kept") << name;
         }
     }},
    // The first file-handling round deletes a link under a .tmp name (it is
    // in the directory) and the rounds go on with a file of their own; the
    // copies' names keep their links, and those writes fail. The results
    // file's name is taken by a link: the results go under the next free
    // name, and nothing failed there.
    {"LinksUnderEveryFileName",
     links_under_every_name,
     unable_lines::none,
     results_file::whole,
     {"strovane: file handling: cannot create data-windows-mac-mx.tmp (1 failed creations): Too many levels of "
      "symbolic links",
      "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): Too many levels of symbolic "
      "links",
      "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> ("},
     link_targets_untouched},
    // Opened for writing, a FIFO without a reader fails at once; before,
    // an open for reading waited for a writer for ever.
    {"FifosUnderEveryScratchName",
     fifos_under_every_name,
     unable_lines::none,
     results_file::whole,
     {"strovane: file handling: cannot create data-windows-mac-mx.tmp (1 failed creations): No such device or "
      "address",
      "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): No such device or address",
      "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> ("},
     [](const fault_setup& setup) {
         for (const char* name : {"data-windows-mac-mx.tmp", "data-windows-mac-mx-0.tmp"}) {
             const auto fill = test_support::inspect_fill(setup.work + "/" + name, 0x0B);
             EXPECT_EQ(fill.size, static_cast<std::int64_t>(matrix_counts.access.file_bytes)) << name;
         }
     }},
    // `strovane | head -1`: the console goes away after its first line; the
    // run goes on to the end and the results file is whole.
    {"ConsoleClosingAfterItsFirstLine",
     [](fault_setup& setup, std::string&) {
         setup.start.standard_output_lines = 1;
         return true;
     },
     unable_lines::none,
     results_file::whole,
     {"strovane: cannot write standard output: Broken pipe"},
     [](const fault_setup& setup) { scratch_files_complete(setup, console_outliving_counts); },
     console_report::cut,
     1,
     0,
     console_outliving_counts},
    // `strovane >&-`: no file of the run may land on descriptor 1.
    {"StandardOutputClosedAtStart",
     [](fault_setup& setup, std::string&) {
         setup.start.standard_output_closed = true;
         return true;
     },
     unable_lines::none,
     results_file::whole,
     {"strovane: standard output was closed at start, the console report is lost: Bad file descriptor"},
     [](const fault_setup& setup) { scratch_files_complete(setup, matrix_counts); },
     console_report::none},
    // The program's team holds over OMP_DYNAMIC; a thread limit caps it, and
    // the report then shows the team that ran.
    {"OpenMpEnvironmentAskingForFewerThreads",
     [](fault_setup& setup, std::string&) {
         setup.start.environment = {"OMP_DYNAMIC=true", "OMP_THREAD_LIMIT=1"};
         return true;
     },
     unable_lines::none,
     results_file::whole,
     {},
     [](const fault_setup& setup) {
         EXPECT_EQ(scratch_directory::entries_of(setup.work).size(), test_support::scratch_file_names(1).size() + 1)
             << "the files of one thread and the results";
     },
     console_report::whole,
     0,
     1},
    // A directory name with a newline and a terminal's escape sequence in it
    // shows them escaped on the location line; a read-only file system keeps
    // the run short.
    {"ControlBytesInTheDirectoryName",
     [](fault_setup& setup, std::string& why) {
         setup.work = setup.parent.file("line\nbreak \x1b[31mred");
         setup.shown_directory = setup.parent.path() + "/line\\x0abreak \\x1b[31mred";
         if (mkdir(setup.work.c_str(), 0755) != 0) {
             why = "cannot make the directory";
             return false;
         }
         setup.start.directory = setup.work;
         return tmpfs_of(setup, "1m", true, why);
     },
     unable_lines::every_read,
     results_file::none,
     {"strovane: cannot create the results file results_strovane_windows_mac_mx @ local date "}},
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

    const program_run run = test_support::run_strovane_small(condition.counts, setup.start);

    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.exit_status, condition.exit_status) << run.standard_error;
    if (condition.exit_status == 0) {
        EXPECT_EQ(run.standard_error, "");
    }
    const int threads = condition.threads > 0 ? condition.threads : processor_team_size();
    std::string path;
    if (condition.console == console_report::whole) {
        report_reader console(split_lines(run.standard_output));
        console.pass_over(layout::unable_to_open);
        test_support::read_run_report(console, sink_kind::console, threads, condition.work());
        path = test_support::read_closing(console);
        console.expect_end();
        // One line for each phase the layout says tells it: on one thread,
        // and in each thread's block.
        int told_single = 0;
        for (const layout::measure_layout& measure : layout::measure_layouts) {
            told_single += measure.tells_failed_open && layout::on_one_thread(measure) ? 1 : 0;
        }
        int told_team = 0;  // a thread's block of a section says it once
        for (const layout::section_layout& section : layout::section_layouts) {
            told_team += layout::section_tells_failed_open(section) ? 1 : 0;
        }
        EXPECT_EQ(console.passed_over(),
                  condition.unable == unable_lines::every_read ? told_single + told_team * threads : 0);
    } else {
        // A cut console got the report's first line (an empty one) and
        // perhaps a few more before its reader went.
        EXPECT_EQ(run.standard_output.substr(0, 1), condition.console == console_report::cut ? "\n" : "");
        const std::string name = test_support::results_file_in(setup.work);
        path = setup.shown_directory + "/" + name;
    }

    const auto times_told = [&](const std::string& part) {
        std::size_t times = 0;
        for (std::size_t at = run.standard_error.find(part); at != std::string::npos;
             at = run.standard_error.find(part, at + 1)) {
            ++times;
        }
        return times;
    };
    for (const std::string& expected : condition.diagnostics) {
        EXPECT_GE(times_told(expected), 1U) << "missing: " << expected << "\nin:\n" << run.standard_error;
    }
    // Every failed call is told once, in one line of its own.
    std::set<std::string> lines_told;
    for (const std::string& line : split_lines(run.standard_error)) {
        EXPECT_TRUE(lines_told.insert(line).second) << "told twice: " << line;
    }
    // Where no file can be made and none read, every phase fails, and every
    // one the layout has, on one thread and in the team, says so on standard
    // error: none can vanish for want of a line in the list above.
    if (condition.unable == unable_lines::every_read && condition.results == results_file::none) {
        for (const layout::measure_layout& measure : layout::measure_layouts) {
            if (layout::on_one_thread(measure)) {
                EXPECT_GE(times_told(std::string("strovane: ") + measure.label + ": cannot "), 1U)
                    << measure.label << "\nin:\n"
                    << run.standard_error;
            }
            if (layout::in_team(measure)) {
                EXPECT_GE(times_told(std::string("strovane: parallel ") + measure.label + ": cannot "), 1U)
                    << measure.label << "\nin:\n"
                    << run.standard_error;
            }
        }
    }
    // Each condition is the folder's or the process's own, never a second
    // program at work on the run's files.
    EXPECT_FALSE(test_support::contains(run.standard_error, "another program")) << run.standard_error;

    const std::string name = test_support::results_file_in(setup.work);
    if (condition.results == results_file::none) {
        EXPECT_EQ(name, "");
        const std::string prefix = setup.shown_directory + "/";
        ASSERT_EQ(path.compare(0, prefix.size(), prefix), 0) << path;
        EXPECT_TRUE(test_support::is_results_file_name(path.substr(prefix.size()))) << path;
    } else {
        ASSERT_NE(name, "");
        EXPECT_EQ(path, setup.shown_directory + "/" + name);
        report_reader results(split_lines(test_support::read_file(path)));
        if (condition.results == results_file::prefix) {
            results.accept_early_end();
        }
        test_support::read_run_report(results, sink_kind::results, threads, condition.work());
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
    test_support::program_start start;
    start.directory = directory.path();
    bool killed = false;
    std::string results_path;
    start.while_running = [&](int process_id, const test_support::program_run&) {
        if (killed) {
            return;
        }
        const std::string name = test_support::results_file_in(directory.path());
        if (name.empty()) {
            return;
        }
        results_path = directory.file(name);
        const std::string text = test_support::read_file(results_path);
        if (text.find("Low writing and reading speeds:\n\n") != std::string::npos) {
            usleep(200000);
            kill(process_id, SIGKILL);
            killed = true;
        }
    };
    // Far more single-byte writes than the moments before the kill take.
    const run_counts counts = test_support::small_run_and([](run_counts& made) {
        made.handling_iterations = 64;
        made.access.file_bytes = 1000000000;
        made.access.second_pass_bytes = 0;
        made.bulk_bytes = 65536;
    });
    const program_run run = test_support::run_strovane_small(counts, start);

    ASSERT_TRUE(killed) << "the run ended before the small-access test was seen";
    EXPECT_EQ(run.signal, SIGKILL);
    const std::string text = test_support::read_file(results_path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "a line reached the file without its end of line";
    report_reader results(split_lines(text));
    results.accept_early_end();
    test_support::read_run_report(results, sink_kind::results, processor_team_size(), test_support::work_of(counts));
    results.expect_end();
    EXPECT_TRUE(results.ended_early());
}

}  // namespace
}  // namespace strovane
