// The Windows build, run for real under Wine: what the Windows code path
// does that Linux never shows (text-mode line endings, drive-letter paths,
// reading a file that another handle still has open for writing).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run_sequence.hpp"
#include "phases/run_state.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::report_reader;
using test_support::sink_kind;

// The lines of a text written in Windows text mode, each checked for its
// carriage return and given back without it.
[[maybe_unused]] std::vector<std::string> windows_lines(const std::string& text, const char* what) {
    std::vector<std::string> lines = test_support::split_lines(text);
    for (std::string& line : lines) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << what << " line without CR LF: \"" << line << "\"";
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    }
    return lines;
}

// Wine shows the Unix root as drive Z:.
[[maybe_unused]] std::string windows_path(std::string unix_path) {
    std::replace(unix_path.begin(), unix_path.end(), '/', '\\');
    return "Z:" + unix_path;
}

// strovane-compare.exe beside the strovane.exe named in the environment, or
// "" where none is named.
[[maybe_unused]] std::string compare_exe_to_run() {
    const char* const windows_exe = std::getenv("STROVANE_WINDOWS_EXE");
    if (windows_exe == nullptr || *windows_exe == '\0') {
        return "";
    }
    return std::filesystem::path(windows_exe).parent_path().string() + "/strovane-compare.exe";
}

// The Windows build to run is named in the environment, so that the native
// test build runs it without being built again.
TEST(WindowsBuild, FullRunUnderWine) {
#ifndef STROVANE_WINE
    GTEST_SKIP() << "no Wine was found when the tests were configured";
#else
    const char* const windows_exe = std::getenv("STROVANE_WINDOWS_EXE");
    if (windows_exe == nullptr || *windows_exe == '\0') {
        GTEST_SKIP() << "no Windows build to run: set STROVANE_WINDOWS_EXE to a strovane.exe (see the README)";
    }
    test_support::scratch_directory prefix;
    setenv("WINEPREFIX", prefix.path().c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("LC_ALL", "C.UTF-8", 1);  // Unix file names are UTF-8 to Wine
    test_support::program_start setup;
    setup.arguments = {"wineboot", "--init"};
    test_support::run_program(STROVANE_WINE, setup);  // makes the Wine prefix, which talks on standard error

    // A folder named in other scripts than Latin: the run works there and
    // the location line shows the name as it is.
    test_support::scratch_directory outer;
    const std::string directory_path = outer.path() +
                                       "/donn\xc3\xa9"
                                       "es-\xe6\xb8\xac\xe8\xa9\xa6";
    ASSERT_EQ(mkdir(directory_path.c_str(), 0755), 0);
    test_support::program_start start;
    start.directory = directory_path;
    start.arguments = {windows_exe};
    const test_support::program_run run = test_support::run_program(STROVANE_WINE, start);

    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");

    const int threads = processor_team_size();
    report_reader console(windows_lines(run.standard_output, "console"));
    test_support::read_run_report(console, sink_kind::console, threads);
    const std::string path = test_support::read_closing(console);
    console.expect_end();

    const std::string name = test_support::results_file_in(directory_path);
    ASSERT_NE(name, "");
    EXPECT_EQ(path, windows_path(directory_path) + "\\" + name);
    EXPECT_FALSE(test_support::contains(path, "\\\\")) << path;

    report_reader results(windows_lines(test_support::read_file(directory_path + "/" + name), "results file"));
    const test_support::single_figures single = test_support::read_run_report(results, sink_kind::results, threads);
    results.expect_end();

    // A clock that moves in whole milliseconds (the C runtime's time of day)
    // makes every 16 MiB request last a whole number of them.
    const auto whole_milliseconds = [](double secs) {
        const double milliseconds = secs * 1000.0;
        return std::abs(milliseconds - std::round(milliseconds)) < 1e-3;
    };
    EXPECT_FALSE(whole_milliseconds(single.bulk_read.secs) && whole_milliseconds(single.bulk_write.secs))
        << "bulk read " << single.bulk_read.secs << " s, bulk write " << single.bulk_write.secs << " s";

    // The small-access test reads its file while its writer still has it
    // open, and the bulk test copies it: both need the sharing mode.
    for (const test_support::scratch_file_left& file : test_support::scratch_files_left(threads, run_counts{})) {
        const auto fill = test_support::inspect_fill(directory_path + "/" + file.name, 0x0B);
        EXPECT_EQ(fill.size, file.bytes) << file.name;
        EXPECT_TRUE(fill.all_equal) << file.name;
    }
#endif
}

// strovane-compare.exe as a Windows user starts it from cmd.exe or
// PowerShell, which hand wildcards over as they stand: in a folder named in
// two scripts, with a pattern, labels and a page name in other scripts, and
// a file by its full Windows path.
TEST(WindowsBuild, CompareTakesWildcardsAndNamesInAnyScriptUnderWine) {
#ifndef STROVANE_WINE_LOADER
    GTEST_SKIP() << "no Wine was found when the tests were configured";
#else
    const std::string compare_exe = compare_exe_to_run();
    if (compare_exe.empty()) {
        GTEST_SKIP() << "no Windows build to run: set STROVANE_WINDOWS_EXE to a strovane.exe (see the README)";
    }

    test_support::scratch_directory outer;
    const std::string folder = outer.path() +
                               "/donn\xc3\xa9"
                               "es \xe6\xb8\xac\xe8\xa9\xa6";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (int run = 0; run < 2; ++run) {
        test_support::current_directory inside(folder);
        std::ostringstream console;
        std::ostringstream errors;
        std::istringstream input("\n");
        run_sequence(test_support::small_run_of(2), console, errors, input);
    }
    std::vector<std::string> files;
    for (const std::string& entry : test_support::scratch_directory::entries_of(folder)) {
        if (test_support::is_results_file_name(entry)) {
            files.push_back(entry);
        }
    }
    ASSERT_EQ(files.size(), 2u);
    // Each column is labelled by its file's time stamp: "2026.12.14 03.50.07",
    // with " (2)" for a run that found its name taken.
    std::vector<std::string> stamps;
    for (const std::string& file : files) {
        const std::size_t at = file.find("local date ") + 11;
        stamps.push_back(file.substr(at, 10) + " " + file.substr(at + 16, file.size() - 4 - at - 16));
    }

    // A folder whose path is longer than Windows' plain calls take (260).
    std::string deep = folder;
    std::string deep_relative;
    for (const char part : {'a', 'b', 'c'}) {
        deep += "/" + std::string(100, part);
        deep_relative += std::string(100, part) + "\\";
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    {
        std::ifstream from(folder + "/" + files[0], std::ios::binary);
        std::ofstream(deep + "/results_deep.txt", std::ios::binary) << from.rdbuf();
    }

    struct compare_case {
        const char* what;
        std::vector<std::string> arguments;
        int exit_status;
        std::vector<std::string> in_output;
        std::vector<std::string> in_errors;
    };
    const std::string ete = "\xc3\xa9t\xc3\xa9";  // "été"
    const std::string page = "page-\xe6\xb8\xac\xe8\xa9\xa6.html";
    const compare_case cases[] = {
        {"a wildcard", {"results_*.txt"}, 0, {"File handling, one thread", stamps[0], stamps[1]}, {}},
        {"a label in another script, a full path and a page",
         {ete + "=" + windows_path(folder + "/" + files[0]), "--html", page},
         0,
         {ete},
         {}},
        {"a labelled wildcard", {"new=res*.txt"}, 0, {"new (median of 2)"}, {}},
        {"a wildcard in a folder past 260 characters",
         {"deep=" + deep_relative + "RESULTS_*.txt",
          "..\\" + folder.substr(folder.rfind('/') + 1) + "\\" + deep_relative + "results_deep.txt"},
         2,
         {"  deep"},
         {"is the same file as"}},
        {"a wildcard that matches nothing", {"nothing_*.txt"}, 2, {}, {"nothing_*.txt: no file matches"}},
        // Refused before anything is written, not after.
        {"a device's name for the page", {"--html", "NUL", "results_*.txt"}, 2, {}, {"NUL names a device"}},
        {"a device's name in a folder for the page",
         {"--html", windows_path(folder + "/COM1"), "results_*.txt"},
         2,
         {},
         {"COM1 names a device"}},
        {"a missing file named in its script",
         {windows_path(folder + "/absent.txt")},
         2,
         {},
         {windows_path(folder + "/absent.txt") + ": cannot open"}},
    };
    for (const compare_case& example : cases) {
        SCOPED_TRACE(example.what);
        test_support::program_start start;
        start.directory = folder;
        start.arguments = {STROVANE_WINE_LOADER, compare_exe};
        start.arguments.insert(start.arguments.end(), example.arguments.begin(), example.arguments.end());
        const test_support::program_run run = test_support::run_program(STROVANE_WINE_EXEC, start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error;
        test_support::expect_texts(run, example.in_output, example.in_errors);
    }
    EXPECT_TRUE(test_support::contains(test_support::read_file(folder + "/" + page), "<svg")) << "no page " << page;
#endif
}

// Files dropped on strovane-compare.exe in Explorer: the program is the only
// process of a console of its own, as under Wine on a terminal of its own.
// It writes the page beside the first file under a free name, shows the
// page's path and waits for Enter; with its output redirected it does none
// of that.
TEST(WindowsBuild, DroppedFilesGiveAPageBesideTheFirstUnderWine) {
#if !defined(STROVANE_WINE_EXEC) || !defined(STROVANE_WINE_LOADER)
    GTEST_SKIP() << "no Wine was found when the tests were configured";
#else
    const std::string compare_exe = compare_exe_to_run();
    if (compare_exe.empty()) {
        GTEST_SKIP() << "no Windows build to run: set STROVANE_WINDOWS_EXE to a strovane.exe (see the README)";
    }
    test_support::scratch_directory directory;
    const std::vector<std::string> files = test_support::small_results_files(directory, 2);
    ASSERT_EQ(files.size(), 2u);
    const std::string folder = files[0].substr(0, files[0].rfind('/'));

    struct dropped_case {
        const char* what;
        bool on_terminal;
        std::string page;  // "" where no page may be made
    };
    const dropped_case cases[] = {
        {"dropped", true, "strovane-compare.html"},
        {"dropped again: the first page stays", true, "strovane-compare (2).html"},
        {"output redirected", false, ""},
    };
    for (const dropped_case& example : cases) {
        SCOPED_TRACE(example.what);
        const auto before = test_support::scratch_directory::entries_of(folder);
        test_support::program_start start;
        start.directory = directory.path();
        start.arguments = {STROVANE_WINE_LOADER, compare_exe, windows_path(files[0]), windows_path(files[1])};
        start.on_terminal = example.on_terminal;
        start.terminal_columns = 200;
        start.input_from_terminal = example.on_terminal;
        start.answer_after = "Press Enter to Exit.";
        start.answer = "\r";
        start.time_limit_seconds = 120;
        const test_support::program_run run = test_support::run_program(STROVANE_WINE_EXEC, start);
        const std::string shown = example.on_terminal ? test_support::screen_text(run.terminal) : run.standard_output;
        EXPECT_FALSE(run.timed_out) << "it went on waiting:\n" << shown;
        EXPECT_EQ(run.exit_status, 0) << shown << run.standard_error;
        const auto after = test_support::scratch_directory::entries_of(folder);
        if (example.page.empty()) {
            EXPECT_EQ(after, before) << "a page was made with the output redirected";
            EXPECT_FALSE(test_support::contains(shown, "Press Enter")) << shown;
            continue;
        }
        EXPECT_EQ(after.size(), before.size() + 1);
        EXPECT_TRUE(test_support::contains(test_support::read_file(folder + "/" + example.page), "<svg"))
            << "no page " << example.page << " beside the first file";
        EXPECT_TRUE(test_support::contains(shown, "The page has been saved at:")) << shown;
        EXPECT_TRUE(test_support::contains(shown, example.page)) << shown;
        EXPECT_TRUE(test_support::contains(shown, "Press Enter to Exit.")) << shown;
    }
#endif
}

}  // namespace
}  // namespace strovane
