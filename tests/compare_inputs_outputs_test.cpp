// strovane-compare given what people and attackers give it: edited results
// files, files that are no results file, the same file twice, and page
// names that stand for something else. It names each problem with exit
// status 2, compares the rest, echoes no raw control byte, never hangs and
// writes over nothing but a page of its own.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "compare/outputs/output_file.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/markdown_export.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::scratch_directory;

// `text` with the line that starts with `prefix` made `replacement`.
std::string with_line(const std::string& text, const std::string& prefix, const std::string& replacement) {
    const std::size_t at = text.find("\n" + prefix) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + replacement + text.substr(end);
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::string handling_line = "The system could process  ";

struct compare_setup {
    scratch_directory directory;
    std::vector<std::string> files = test_support::small_results_files(directory, 2);
    std::string original = test_support::read_file(files[0]);

    std::string file(const std::string& name) const { return directory.file(name); }
    // A results file edited: its single-thread handling figure is `figure`.
    std::string edited(const std::string& name, const std::string& figure) const {
        write_file(file(name), with_line(original, handling_line, handling_line + figure + " Files/sec."));
        return file(name);
    }
};

struct input_case {
    const char* what;
    std::function<std::vector<std::string>(const compare_setup&)> arguments;
    int exit_status;
    std::vector<std::string> in_errors;
    std::vector<std::string> in_output = {};
};

TEST(CompareInputs, EachProblemIsNamedAndTheRestCompared) {
    const input_case cases[] = {
        {"nan",
         [](const compare_setup& s) {
             return std::vector<std::string>{s.edited("a.txt", "nan"), s.files[1]};
         },
         2,
         {"a.txt:", "File handling, one thread: \"nan\" is no finite, non-negative figure"},
         {"File handling, team"}},
        {"inf",
         [](const compare_setup& s) {
             return std::vector<std::string>{s.edited("a.txt", "inf"), s.files[1]};
         },
         2,
         {"\"inf\" is no finite, non-negative figure"}},
        {"a negative figure",
         [](const compare_setup& s) {
             return std::vector<std::string>{s.edited("a.txt", "-5000"), s.files[1]};
         },
         2,
         {"\"-5000\" is no finite, non-negative figure"}},
        // Nothing of a file that is no results file is shown, a terminal's
        // escape sequence least of all.
        {"a terminal's escape sequence in the first line",
         [](const compare_setup& s) {
             write_file(s.file("esc.txt"), "\x1b]0;owned\x07\x1b[2J\n" + s.original);
             return std::vector<std::string>{s.file("esc.txt"), s.files[1]};
         },
         2,
         {"esc.txt:1: not a strovane results file (its first line is no strovane banner)"}},
        {"a line far too long",
         [](const compare_setup& s) {
             write_file(s.file("long.txt"), with_line(s.original, handling_line, std::string(500, 'x')));
             return std::vector<std::string>{s.file("long.txt"), s.files[1]};
         },
         2,
         {"long.txt:", "a line of 500 bytes: not a strovane results file"}},
        {"a file far too large",
         [](const compare_setup& s) {
             write_file(s.file("large.txt"), s.original + std::string(2 * 1024 * 1024, '\n'));
             return std::vector<std::string>{s.file("large.txt"), s.files[1]};
         },
         2,
         {"too large for a results file"}},
        {"a folder of no runs",
         [](const compare_setup& s) {
             std::filesystem::create_directory(s.file("empty"));
             return std::vector<std::string>{s.file("empty"), s.files[1]};
         },
         2,
         {"empty holds no results file and no folder of a machine's"}},
        {"a FIFO",
         [](const compare_setup& s) {
             mkfifo(s.file("fifo").c_str(), 0600);
             return std::vector<std::string>{s.file("fifo"), s.files[1]};
         },
         2,
         {"is not a regular file"}},
        {"the same file by two paths",
         [](const compare_setup& s) {
             const std::string other_path =
                 s.directory.path() + "/./run0/../" + s.files[0].substr(s.directory.path().size() + 1);
             return std::vector<std::string>{"x=" + s.files[0], "x=" + other_path};
         },
         2,
         {"is the same file as", "it is counted once"}},
        {"a label and no file",
         [](const compare_setup& s) {
             return std::vector<std::string>{"x=", s.files[1]};
         },
         2,
         {"x=: names no file after the label"}},
        {"figures at the ends of a double, with a page",
         [](const compare_setup& s) {
             return std::vector<std::string>{"--html", s.file("ends.html"), s.edited("big.txt", "1.7e308"),
                                             s.edited("tiny.txt", "4e-324"), s.files[1]};
         },
         0,
         {},
         {"1.7e+308"}},
    };
    for (const input_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        ASSERT_EQ(setup.files.size(), 2u);
        test_support::program_start start;
        start.arguments = example.arguments(setup);
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error;
        for (const std::string& text : example.in_errors) {
            EXPECT_TRUE(test_support::contains(run.standard_error, text)) << text << " not in:\n" << run.standard_error;
        }
        for (const std::string& text : example.in_output) {
            EXPECT_TRUE(test_support::contains(run.standard_output, text)) << text << " not in:\n"
                                                                           << run.standard_output;
        }
        // The good file is still compared, and nothing raw reaches a terminal.
        EXPECT_TRUE(test_support::contains(run.standard_output, "Bulk write, improvement")) << run.standard_output;
        for (const std::string* stream : {&run.standard_output, &run.standard_error}) {
            EXPECT_EQ(stream->find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << *stream;
        }
        EXPECT_LT(run.standard_error.size(), 2000u);
    }
}

// A read that fails is a read error with its reason, not a results file cut
// short. Linux's sysfs has regular files whose every read fails: a device's
// autosuspend delay, where the device has no such setting, reads as EIO.
TEST(CompareInputs, AReadErrorIsToldAsOne) {
    const std::string failing = "/sys/devices/software/power/autosuspend_delay_ms";
    std::ifstream probe(failing);
    std::string ignored;
    if (!probe || std::getline(probe, ignored) || !probe.bad()) {
        GTEST_SKIP() << failing << " is not here or reads without an error";
    }
    const compare_setup setup;
    test_support::program_start start;
    start.arguments = {failing, setup.files[1]};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 2) << run.standard_error;
    EXPECT_TRUE(test_support::contains(run.standard_error, failing + ": cannot read: Input/output error"))
        << run.standard_error;
    EXPECT_FALSE(test_support::contains(run.standard_error, "did not finish")) << run.standard_error;
    EXPECT_TRUE(test_support::contains(run.standard_output, "Bulk write, improvement")) << run.standard_output;
}

// Unlabelled runs of two machines that share a time stamp are two columns.
TEST(CompareInputs, UnlabelledFilesOfOneTimeStampStayApart) {
    const compare_setup setup;
    const std::string name = setup.files[0].substr(setup.files[0].rfind('/') + 1);
    std::filesystem::create_directory(setup.file("machine-a"));
    std::filesystem::create_directory(setup.file("machine-b"));
    write_file(setup.file("machine-a/" + name), setup.original);
    write_file(setup.file("machine-b/" + name), test_support::read_file(setup.files[1]));
    test_support::program_start start;
    start.arguments = {setup.file("machine-a/" + name), setup.file("machine-b/" + name)};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_FALSE(test_support::contains(run.standard_output, "median of 2")) << run.standard_output;
    EXPECT_TRUE(test_support::contains(run.standard_output, "machine-a/")) << run.standard_output;
    EXPECT_TRUE(test_support::contains(run.standard_output, "machine-b/")) << run.standard_output;
}

// A ratio too large for two decimals in a small buffer is still written as
// a number, and no byte of memory that was never written is.
TEST(CompareInputs, AHugeRatioIsWrittenAsANumber) {
    const compare_setup setup;
    test_support::program_start start;
    start.arguments = {setup.edited("small.txt", "1e-25"), setup.edited("large.txt", "74872.5")};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_TRUE(test_support::contains(run.standard_output, " x7.487e+29")) << run.standard_output;
    EXPECT_FALSE(test_support::contains(run.standard_output, std::string(1, '\0')));
}

// Figures no run writes, and figures at the ends of a double, through every
// output: a form of number the benchmark never writes and a thread count
// past any machine's are refused with their line; a negative zero is zero;
// a ratio past a double's range is shown as none, never as inf.
TEST(CompareInputs, OddFiguresAreRefusedOrShownAsNumbers) {
    struct odd_case {
        const char* what;
        // The labelled files compared, made in the setup.
        std::function<std::vector<std::string>(const compare_setup&)> inputs;
        int exit_status;
        std::vector<std::string> in_errors;
    };
    const odd_case cases[] = {
        {"a hexadecimal figure",
         [](const compare_setup& s) {
             return std::vector<std::string>{"a=" + s.edited("hex.txt", "0x1p3"), "b=" + s.files[1]};
         },
         2,
         {"hex.txt:", "File handling, one thread: \"0x1p3\" is no finite, non-negative figure"}},
        {"a thread count past any machine's",
         [](const compare_setup& s) {
             write_file(s.file("threads.txt"), with_line(s.original, "Thread(s): ", "Thread(s): 99999999999999999999"));
             return std::vector<std::string>{"a=" + s.file("threads.txt"), "b=" + s.files[1]};
         },
         2,
         {"threads.txt:", "the thread count 99999999999999999999 is no whole number from 1 to"}},
        {"a negative zero",
         [](const compare_setup& s) {
             return std::vector<std::string>{"a=" + s.files[0], "b=" + s.edited("zero.txt", "-0")};
         },
         0,
         {}},
        {"figures at opposite ends of a double",
         [](const compare_setup& s) {
             return std::vector<std::string>{
                 "tiny=" + s.edited("t1.txt", "1e-300"), "tiny=" + s.edited("t2.txt", "2e-300"),
                 "huge=" + s.edited("h1.txt", "1e308"), "huge=" + s.edited("h2.txt", "1.5e308")};
         },
         0,
         {}},
    };
    for (const odd_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        test_support::program_start start;
        start.arguments = {"--html", setup.file("p.html"), "--csv", setup.file("f.csv"),
                           "--json", setup.file("f.json")};
        for (const std::string& input : example.inputs(setup)) {
            start.arguments.push_back(input);
        }
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error;
        for (const std::string& text : example.in_errors) {
            EXPECT_TRUE(test_support::contains(run.standard_error, text)) << text << " not in:\n" << run.standard_error;
        }
        EXPECT_FALSE(test_support::contains(run.standard_output, "-1 threads")) << run.standard_output;
        const std::string page = test_support::read_file(setup.file("p.html"));
        const std::string json = test_support::read_file(setup.file("f.json"));
        for (const std::string* shown : {&run.standard_output, &page}) {
            for (const char* odd : {"xinf", "x-inf", "xnan", "x-0", "estimated xinf"}) {
                EXPECT_FALSE(test_support::contains(*shown, odd)) << odd << " in:\n" << *shown;
            }
        }
        for (const char* odd : {": inf", ": -inf", ": nan", ": -0,", ": -0}"}) {
            EXPECT_FALSE(test_support::contains(json, odd)) << odd;
        }
        std::stringstream csv(test_support::read_file(setup.file("f.csv")));
        for (std::string row; std::getline(csv, row, '\n');) {
            std::stringstream fields(row.substr(0, row.find('\r')));
            for (std::string field; std::getline(fields, field, ',');) {
                EXPECT_TRUE(field != "inf" && field != "-inf" && field != "nan" && field != "-0") << row;
            }
        }
    }
}

// A page as the program seals it, its body made by hand.
std::string earlier_page() {
    return compare::sealed(compare::page_start, compare::page_seal, "</head>an earlier page");
}

struct target_case {
    const char* what;
    // Puts something under `page` in the setup's directory; returns what
    // must be found there afterwards ("" for a FIFO or device).
    std::function<std::string(const compare_setup&, const std::string& page)> place;
    std::string refusal;  // "" where the page is written
};

TEST(CompareOutputs, OnlyNothingOrAPageOfItsOwnIsReplaced) {
    const target_case cases[] = {
        {"a results file of another layout version",
         [](const compare_setup& s, const std::string& page) {
             const std::string old = with_line("\n" + s.original, "Quarnel", "Quarnel :: old 2019.01.01.").substr(1);
             write_file(page, old);
             return old;
         },
         "is not a page of strovane-compare"},
        {"an empty file",
         [](const compare_setup&, const std::string& page) {
             write_file(page, "");
             return std::string();
         },
         "is not a page of strovane-compare"},
        {"a results file with a byte-order mark and CR LF",
         [](const compare_setup& s, const std::string& page) {
             std::string crlf = "\xef\xbb\xbf";
             for (const char character : s.original) {
                 crlf += character == '\n' ? std::string("\r\n") : std::string(1, character);
             }
             write_file(page, crlf);
             return crlf;
         },
         "is a strovane results file"},
        {"a link to a page",
         [](const compare_setup& s, const std::string& page) {
             const std::string target = s.file("elsewhere.html");
             write_file(target, std::string(compare::page_start) + " a page elsewhere");
             symlink(target.c_str(), page.c_str());
             return std::string(compare::page_start) + " a page elsewhere";
         },
         "is a link"},
        {"a hard link to a page",
         [](const compare_setup& s, const std::string& page) {
             const std::string target = s.file("elsewhere.html");
             write_file(target, std::string(compare::page_start) + " a page elsewhere");
             link(target.c_str(), page.c_str());
             return std::string(compare::page_start) + " a page elsewhere";
         },
         "has another name too"},
        {"a FIFO",
         [](const compare_setup&, const std::string& page) {
             mkfifo(page.c_str(), 0600);
             return std::string("FIFO");
         },
         "is not a regular file"},
        {"the generator tag anywhere but at a page's start",
         [](const compare_setup&, const std::string& page) {
             const std::string notes = "<html><!-- " + std::string(compare::page_start) + " --> my notes";
             write_file(page, notes);
             return notes;
         },
         "is not a page of strovane-compare"},
        {"an earlier page of its own",
         [](const compare_setup&, const std::string& page) {
             write_file(page, earlier_page());
             return std::string();
         },
         ""},
        {"an earlier page with the user's notes added",
         [](const compare_setup&, const std::string& page) {
             std::string edited = earlier_page();
             edited.insert(edited.find("an earlier page"), "<p>my notes</p>");
             write_file(page, edited);
             return edited;
         },
         "is not a page of strovane-compare (one changed since it was written"},
        {"a page of an earlier version, without a seal",
         [](const compare_setup&, const std::string& page) {
             const std::string unsealed = std::string(compare::page_start) + "</head>an earlier page";
             write_file(page, unsealed);
             return unsealed;
         },
         "is not a page of strovane-compare"},
        {"nothing", [](const compare_setup&, const std::string&) { return std::string(); }, ""},
    };
    for (const target_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        const std::string page = setup.file("page.html");
        const std::string before = example.place(setup, page);
        test_support::program_start start;
        start.arguments = {"--html", page, setup.files[0], setup.files[1]};
        const test_support::program_run run = test_support::run_strovane_compare(start);
        if (example.refusal.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.standard_error;
            const std::string written = test_support::read_file(page);
            EXPECT_TRUE(test_support::contains(written, "<svg"));
            EXPECT_FALSE(test_support::contains(written, "an earlier page"));
        } else {
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_TRUE(test_support::contains(run.standard_error, example.refusal)) << run.standard_error;
            if (before != "FIFO") {
                EXPECT_EQ(test_support::read_file(page), before) << "the target was written over";
            }
        }
        // No page left beside the target either.
        for (const std::string& entry : setup.directory.entries()) {
            EXPECT_FALSE(test_support::contains(entry, ".new")) << entry;
        }
    }
    // Standard output and a full device as the page: refused before
    // anything is read or written.
    for (const char* device : {"/dev/full", "/dev/stdout"}) {
        const compare_setup setup;
        test_support::program_start start;
        start.arguments = {"--html", device, setup.files[0]};
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, 2) << device;
        EXPECT_TRUE(test_support::contains(run.standard_error, "it is not written over")) << run.standard_error;
    }
    // Two pages asked for.
    const compare_setup setup;
    test_support::program_start start;
    start.arguments = {"--html", setup.file("p.html"), "--html", setup.file("q.html"), setup.files[0]};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(test_support::contains(run.standard_error, "--html given twice")) << run.standard_error;
}

// What goes to standard output is as safe as what goes to standard error:
// bytes from labels and file names escaped; an output asked for is written
// or refused, never lost; arguments read as a person means them.
TEST(CompareOutputs, NothingRawReachesTheConsoleAndNoOutputIsLost) {
    struct output_case {
        const char* what;
        std::function<std::vector<std::string>(const compare_setup&)> arguments;
        int exit_status;
        std::vector<std::string> in_output;
        std::vector<std::string> in_errors = {};
        // Files that must not exist afterwards.
        std::vector<std::string> not_written = {};
    };
    const std::string stamp = "results_strovane_windows_mac_mx @ local date ";
    const output_case cases[] = {
        {"a terminal's title and colour sequences in a label",
         [](const compare_setup& s) {
             return std::vector<std::string>{"\x1b]0;x\x07\x1b[31mRED=" + s.files[0], s.files[1]};
         },
         0,
         {"\\x1b]0;x\\x07\\x1b[31mRED"}},
        {"the same in the Markdown table",
         [](const compare_setup& s) {
             return std::vector<std::string>{"--markdown", "\x1b[2J=" + s.files[0], s.files[1]};
         },
         0,
         {"| \\\\x1b[2J |"}},
        {"a C1 control and a newline in labels",
         [](const compare_setup& s) {
             return std::vector<std::string>{
                 "\xc2\x9b"
                 "31m=" +
                     s.files[0],
                 "two\nlines=" + s.files[1]};
         },
         0,
         {"\\xc2\\x9b31m", "two\\x0alines"}},
        {"escape bytes in a results file's name",
         [stamp](const compare_setup& s) {
             const std::string name = s.file(stamp + "\x1b]0;PWN\x07\x1b[2J. time 12.00.00.txt");
             write_file(name, s.original);
             return std::vector<std::string>{name, s.files[1]};
         },
         0,
         {"File handling, one thread"}},
        {"one file for two outputs",
         [](const compare_setup& s) {
             return std::vector<std::string>{"--html", s.file("same.out"), "--csv", s.file("./same.out"), s.files[0]};
         },
         2,
         {},
         {"--html and --csv name one file"},
         {"same.out"}},
        {"an empty name for the page",
         [](const compare_setup& s) {
             return std::vector<std::string>{"--html", "", s.files[0]};
         },
         2,
         {},
         {"--html needs the name of the file to write, not \"\""}},
        {"an option where the page's name belongs",
         [](const compare_setup& s) {
             return std::vector<std::string>{"--html", "--csv", s.file("out.csv"), s.files[0]};
         },
         2,
         {},
         {"--html needs the name of the file to write, not \"--csv\""},
         {"--csv", "out.csv"}},
        {"-- before a file whose name starts with dashes",
         [](const compare_setup& s) {
             write_file(s.file("--run.txt"), s.original);
             return std::vector<std::string>{"--", "--run.txt", s.files[1]};
         },
         0,
         {"File handling, one thread"}},
    };
    for (const output_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        test_support::program_start start;
        start.directory = setup.directory.path();
        start.arguments = example.arguments(setup);
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error;
        test_support::expect_texts(run, example.in_output, example.in_errors);
        for (const std::string& name : example.not_written) {
            EXPECT_FALSE(test_support::file_exists(setup.file(name))) << name;
        }
        for (const std::string* stream : {&run.standard_output, &run.standard_error}) {
            EXPECT_EQ(stream->find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << *stream;
            EXPECT_EQ(stream->find("\xc2\x9b"), std::string::npos) << *stream;
        }
        if (example.exit_status == 0) {
            // One heading line: no label broke it in two.
            const std::string second_line = run.standard_output.substr(run.standard_output.find('\n') + 1, 4);
            EXPECT_TRUE(second_line == "File" || second_line == "|---") << run.standard_output;
        }
    }
}

// Figures valid one by one whose median or ratio leaves a double's range:
// the JSON stays JSON (null, never inf or nan) and the table shows no inf.
TEST(CompareOutputs, ArithmeticPastADoublesRangeStaysValidJson) {
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed (apt-get install python3)";
    }
    const compare_setup setup;
    test_support::program_start start;
    start.arguments = {"--json", setup.file("ends.json"), "tiny=" + setup.edited("tiny.txt", "1e-320"),
                       "huge=" + setup.edited("big1.txt", "1.7e308"), "huge=" + setup.edited("big2.txt", "1.6e308")};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_FALSE(test_support::contains(run.standard_output, "inf")) << run.standard_output;
    EXPECT_FALSE(test_support::contains(run.standard_output, "nan")) << run.standard_output;
    // The overall row counts every rate its note names, the one with no
    // ratio among them.
    const int rates = compare::figure_count - compare::figures_of_kind(compare::aggregate::improvement);
    EXPECT_TRUE(test_support::contains(run.standard_output, "of its " + std::to_string(rates) + " rates"))
        << run.standard_output;
    EXPECT_TRUE(test_support::contains(run.standard_output, "(of " + std::to_string(rates) + " rates: "))
        << run.standard_output;
    EXPECT_TRUE(test_support::contains(run.standard_output, ", 1 x-)")) << run.standard_output;

    test_support::program_start reader;
    reader.arguments = {"-c",
                        "import json, sys\n"
                        "data = json.load(open(sys.argv[1]), parse_constant=lambda c: sys.exit('not JSON: ' + c))\n"
                        "row = [r for r in data['figures'] if r['figure'] == 'File handling, one thread' "
                        "and r['label'] == 'huge'][0]\n"
                        "print(repr(row['median']), row['ratio_to_first'])\n",
                        setup.file("ends.json")};
    const test_support::program_run read = test_support::run_program("python3", reader);
    EXPECT_EQ(read.exit_status, 0) << read.standard_error;
    // The exact mean of the two doubles, correctly rounded (Python:
    // float((Fraction(1.7e308) + Fraction(1.6e308)) / 2)), and no ratio to
    // 1e-320.
    EXPECT_EQ(read.standard_output, "1.6499999999999999e+308 None\n");
}

// A CSV or JSON export replaces only a file that starts as one: the header
// as its first line, the generator as the first member at the top level;
// the same text further in is someone's notes. A replaced file keeps its
// permissions.
TEST(CompareOutputs, AnOutputReplacesOnlyAFileThatStartsAsItsOwnKind) {
    struct start_case {
        const char* what;
        const char* option;
        std::string content;
        bool replaced;
    };
    const std::string header = "figure,unit,label,runs,median,min,max,ratio_to_first";
    const std::string row = "\"File handling, one thread\",files/s,\"a, quiet\",1,5,5,5,";
    const std::string json_rest = "  \"inputs\": []\n}\n";
    std::string edited_json = compare::sealed(compare::json_start, compare::json_seal, json_rest);
    edited_json.insert(edited_json.find("[]") + 1, "\"mine\"");
    const std::string sealed_csv = compare::sealed_at_end(
        std::string(compare::csv_header) + "\r\n" + row + ",,,reference,,,,\r\n", compare::csv_seal);
    const auto earlier_csv = [&](const compare::csv_form& form) {
        return compare::sealed_at_end(std::string(form.header) + "\r\n" + row + ",,,reference,,,,\r\n", form.seal);
    };
    const start_case cases[] = {
        {"a CSV export", "--csv", sealed_csv, true},
        {"a CSV export of a version before the runs' reach", "--csv", earlier_csv(compare::earlier_csv_forms[0]), true},
        {"a CSV export of a version before the rounds", "--csv", earlier_csv(compare::earlier_csv_forms[1]), true},
        {"a CSV export of an earlier version, without a seal", "--csv", header + "\r\n" + row + "\r\n", false},
        {"notes quoting the CSV header", "--csv", "my notes\n" + header + "\n", false},
        {"a hand-made table that starts with the header's columns", "--csv", header + ",my notes\r\n", false},
        {"a CSV export with its seal row copied under notes", "--csv",
         std::string(compare::csv_header) + "\r\nmy notes\r\n" + sealed_csv.substr(sealed_csv.rfind("# strovane")),
         false},
        {"a JSON export", "--json", compare::sealed(compare::json_start, compare::json_seal, json_rest), true},
        {"a JSON export edited since", "--json", edited_json, false},
        {"a JSON export of an earlier version, without a seal", "--json", compare::json_start + json_rest, false},
        {"a nested generator member", "--json", "{\n  \"mine\": {\"generator\": \"strovane-compare\"}\n}\n", false},
    };
    for (const start_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        const std::string target = setup.file("out.txt");
        write_file(target, example.content);
        chmod(target.c_str(), 0640);
        test_support::program_start start;
        start.arguments = {example.option, target, setup.files[0]};
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.replaced ? 0 : 2) << run.standard_error;
        EXPECT_EQ(test_support::read_file(target) == example.content, !example.replaced);
        struct stat status {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
}

// A CSV export edited in any of the ways people edit one, in a
// spreadsheet or an editor, is theirs from then on: kept as it is, exit
// status 2. The one the program wrote, unchanged, is replaced.
TEST(CompareOutputs, AnEditedCsvExportIsKept) {
    struct edit_case {
        const char* what;
        std::function<std::string(const std::string& csv)> edit;
    };
    // The CSV's lines, its line ends kept, and put together again.
    const auto lines_of = [](const std::string& csv) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < csv.size();) {
            const std::size_t end = csv.find('\n', at);
            lines.push_back(csv.substr(at, end - at + 1));
            at = end + 1;
        }
        return lines;
    };
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string csv;
        for (const std::string& line : lines) {
            csv += line;
        }
        return csv;
    };
    const edit_case cases[] = {
        {"nothing edited", [](const std::string& csv) { return csv; }},
        {"a value edited",
         [&](const std::string& csv) {
             std::vector<std::string> lines = lines_of(csv);
             const std::size_t at = lines[1].find(",1,") + 1;
             lines[1] = lines[1].substr(0, at) + "7" + lines[1].substr(at + 1);
             return joined(lines);
         }},
        {"a note typed into the verdict field",
         [&](const std::string& csv) {
             std::vector<std::string> lines = lines_of(csv);
             const std::string verdict = "too_few_runs";
             const std::size_t at = lines[2].find(verdict);
             lines[2] = lines[2].substr(0, at) + "check again" + lines[2].substr(at + verdict.size());
             return joined(lines);
         }},
        {"a row deleted",
         [&](const std::string& csv) {
             std::vector<std::string> lines = lines_of(csv);
             lines.erase(lines.begin() + 2);
             return joined(lines);
         }},
        {"the rows sorted",
         [&](const std::string& csv) {
             std::vector<std::string> lines = lines_of(csv);
             std::sort(lines.begin() + 1, lines.end() - 1);
             return joined(lines);
         }},
        {"saved again with LF line ends",
         [](const std::string& csv) {
             std::string lf;
             for (const char character : csv) {
                 if (character != '\r') {
                     lf += character;
                 }
             }
             return lf;
         }},
        {"a row of the user's appended", [](const std::string& csv) { return csv + "my,own,row\r\n"; }},
    };
    for (const edit_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        const std::string target = setup.file("figures.csv");
        test_support::program_start start;
        start.arguments = {"--csv", target, "a=" + setup.files[0], "b=" + setup.files[1]};
        ASSERT_EQ(test_support::run_strovane_compare(start).exit_status, 0);
        const std::string written = test_support::read_file(target);
        const std::string edited = example.edit(written);
        write_file(target, edited);
        const bool unchanged = edited == written;
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, unchanged ? 0 : 2) << run.standard_error;
        if (unchanged) {
            EXPECT_EQ(test_support::read_file(target), written);
        } else {
            EXPECT_EQ(test_support::read_file(target), edited) << "the user's edit was lost";
            EXPECT_TRUE(test_support::contains(run.standard_error, "is not a CSV export of strovane-compare"))
                << run.standard_error;
        }
    }
}

// The user saves a file of their own under the page's name while the
// program reads its inputs, after it checked the name: where nothing was
// there, or where an earlier page of its own was and is now replaced by the
// user's file. Whenever it lands, the user's file is what stays under the
// name; a program that replaced what it had checked would lose it.
TEST(CompareOutputs, ATargetChangedAfterItsCheckIsLeftAsItIs) {
    struct change_case {
        const char* what;
        bool earlier_page;
    };
    const change_case cases[] = {
        {"the user's new file where nothing was", false},
        {"the user's file put in place of an earlier page", true},
    };
    const std::string notes = "my own notes\n";
    for (const change_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        // Enough runs that reading them outlasts the first look at the name.
        std::filesystem::create_directory(setup.file("runs"));
        for (int copy = 0; copy < 3000; ++copy) {
            write_file(setup.file("runs/results_" + std::to_string(copy) + ".txt"), setup.original);
        }
        const std::string page = setup.file("notes.html");
        int caught = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            unlink(page.c_str());
            if (example.earlier_page) {
                write_file(page, earlier_page());
            }
            bool changed = false;
            bool saved = false;
            test_support::program_start start;
            start.arguments = {"--html", page, "a=" + setup.file("runs/results_*.txt")};
            // One thread reads the runs, so that reading outlasts the first
            // look at the name on any machine.
            start.environment = {"OMP_NUM_THREADS=1"};
            start.while_running = [&](int, const test_support::program_run&) {
                if (changed) {
                    return;
                }
                changed = true;
                const std::string mine = setup.file("mine.tmp");
                write_file(mine, notes);
                if (example.earlier_page) {
                    saved = rename(mine.c_str(), page.c_str()) == 0;
                } else {
                    // Fails where a name is there (noclobber): the page was
                    // in place before the user saved.
                    saved = link(mine.c_str(), page.c_str()) == 0;
                    unlink(mine.c_str());
                }
            };
            const test_support::program_run run = test_support::run_strovane_compare(start);
            ASSERT_TRUE(changed) << "the program ended before the file was saved";
            ASSERT_TRUE(saved) << "attempt " << attempt << ": the page was in place before the user's file";
            EXPECT_EQ(test_support::read_file(page), notes) << "attempt " << attempt << ": " << run.standard_error;
            if (test_support::contains(run.standard_error, "it is left as it is")) {
                ++caught;
                EXPECT_EQ(run.exit_status, 2);
            }
            for (const std::string& entry : setup.directory.entries()) {
                EXPECT_FALSE(test_support::contains(entry, ".new") || test_support::contains(entry, ".old")) << entry;
            }
        }
        std::cout << example.what << ": " << caught << " of 10 saved after the check and before the page\n";
    }
}

// A page name of the longest a file system takes: the new file beside it
// has a name of its own that fits, cut between two characters.
TEST(CompareOutputs, APageNameOfTheLongestLengthIsWritten) {
    const compare_setup setup;
    for (const std::string& last : {std::string(250, 'p') + ".html", std::string(248, 'p') + "\xc3\xa9.html"}) {
        ASSERT_EQ(last.size(), 255u);
        const std::string page = setup.file(last);
        for (int run_number = 0; run_number < 2; ++run_number) {  // new, then over its own page
            test_support::program_start start;
            start.arguments = {"--html", page, setup.files[0]};
            const test_support::program_run run = test_support::run_strovane_compare(start);
            EXPECT_EQ(run.exit_status, 0) << run.standard_error;
            EXPECT_EQ(test_support::read_file(page).rfind(compare::page_start, 0), 0u);
        }
    }
    EXPECT_EQ(compare::name_beside("d/" + std::string(251, 'p'), ".new"), "d/" + std::string(251, 'p') + ".new");
    EXPECT_EQ(compare::name_beside("d/" + std::string(252, 'p'), ".new"), "d/" + std::string(251, 'p') + ".new");
    EXPECT_EQ(compare::name_beside(std::string(250, 'p') + "\xc3\xa9", ".new2"), std::string(250, 'p') + ".new2");
}

// Someone who may write to the folder places a link under the page's
// temporary name, again and again, while pages are written: the file the
// link leads to is never written, nor is a link left as the page.
TEST(CompareOutputs, ALinkUnderTheTemporaryNameIsNeverWrittenThrough) {
    const compare_setup setup;
    const std::string victim = setup.file("victim.txt");
    write_file(victim, "the user's own\n");
    const std::string page = setup.file("out.html");
    const std::string temporary = page + ".new";
    const pid_t swapper = fork();
    if (swapper == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the test, however the test ends
        for (;;) {
            symlink(victim.c_str(), temporary.c_str());
            unlink(temporary.c_str());
        }
    }
    int written = 0;
    int refused = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        // A page of its own each time, as a user's new page would be; a
        // link left there by a lost race is the user's to look at.
        unlink(page.c_str());
        test_support::program_start start;
        start.arguments = {"--html", page, setup.files[0]};
        const test_support::program_run run = test_support::run_strovane_compare(start);
        struct stat status {};
        const bool is_page = lstat(page.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                             test_support::read_file(page).rfind(compare::page_start, 0) == 0;
        if (run.exit_status == 0) {
            ++written;
            EXPECT_TRUE(is_page) << "success told, and no page in place (attempt " << attempt << "): mode " << std::oct
                                 << status.st_mode << std::dec << " " << test_support::read_file(page).size()
                                 << " bytes; " << run.standard_error;
        } else {
            ++refused;
            EXPECT_TRUE(test_support::contains(run.standard_error, "another program took the new file's name"))
                << run.standard_error;
        }
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(test_support::read_file(victim), "the user's own\n") << "written through the link";
    EXPECT_GT(written, 0);
    std::cout << written << " pages written, " << refused << " refused as the name was taken meanwhile\n";
}

// The name of the first file that `watch` (inotify, on a folder) saw made
// within `seconds`, or "" when none was.
std::string first_made(int watch, int seconds) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, seconds * 1000) <= 0) {
        return "";
    }
    alignas(inotify_event) char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    if (got < static_cast<ssize_t>(sizeof(inotify_event))) {
        return "";
    }
    const auto* first = reinterpret_cast<const inotify_event*>(events);
    return first->len > 0 ? std::string(first->name) : "";
}

// An interrupt while a page is being written takes its new file with it:
// nothing half done is left beside the target, and no target appears. The
// program is stopped the moment the new file is made (seen by inotify), so
// that the interrupt lands inside that window however fast the machine is;
// a try in which the file had already been put in place is made again.
TEST(CompareOutputs, AnInterruptWhileAPageIsWrittenLeavesNothingBehind) {
    const compare_setup setup;
    const std::string page = setup.file("out.html");
    const std::vector<std::string> before = setup.directory.entries();
    int caught = 0;
    int attempts = 0;
    for (; attempts < 300 && caught < 5; ++attempts) {
        unlink(page.c_str());
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(inotify_add_watch(watch, setup.directory.path().c_str(), IN_CREATE), 0) << std::strerror(errno);
        bool stopped_inside = false;
        std::string made;
        test_support::program_start start;
        start.arguments = {"--html", page, setup.files[0], setup.files[1]};
        start.time_limit_seconds = 60;
        start.just_started = [&](int process) {
            made = first_made(watch, 30);
            kill(process, SIGSTOP);
            siginfo_t stop{};
            // Not reaped: the run's own wait collects how it ended.
            waitid(P_PID, static_cast<id_t>(process), &stop, WSTOPPED | WEXITED | WNOWAIT);
            stopped_inside = stop.si_code == CLD_STOPPED && test_support::file_exists(page + ".new") &&
                             !test_support::file_exists(page);
            kill(process, SIGINT);
            kill(process, SIGCONT);
        };
        const test_support::program_run run = test_support::run_strovane_compare(start);
        close(watch);
        if (!stopped_inside) {
            continue;
        }
        ++caught;
        EXPECT_EQ(made, "out.html.new");
        EXPECT_FALSE(run.exited) << "exit status " << run.exit_status << "; " << run.standard_error;
        EXPECT_EQ(run.signal, SIGINT);
        EXPECT_EQ(setup.directory.entries(), before) << "attempt " << attempts;
    }
    if (caught == 0) {
        GTEST_SKIP() << "in " << attempts << " tries the page was always in place before the program stopped";
    }
    std::cout << caught << " interrupts inside the window in " << attempts << " tries\n";
}

// A FIFO renamed in under an input's name while the program looks at it,
// again and again: the program never waits on it (each run has ten seconds,
// where it needs milliseconds), and reads the file or names the FIFO.
TEST(CompareInputs, AFifoSwappedInUnderAnInputIsNeverWaitedOn) {
    const compare_setup setup;
    const std::string input = setup.file("input.txt");
    write_file(input, setup.original);
    const std::string fifo = setup.file("fifo.tmp");
    const std::string copy = setup.file("copy.tmp");
    const pid_t swapper = fork();
    if (swapper == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the test, however the test ends
        for (;;) {
            mkfifo(fifo.c_str(), 0600);
            rename(fifo.c_str(), input.c_str());
            std::ofstream(copy) << "x";
            rename(copy.c_str(), input.c_str());
        }
    }
    int hung = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        test_support::program_start start;
        start.arguments = {input, setup.files[1]};
        start.time_limit_seconds = 10;
        hung += test_support::run_strovane_compare(start).timed_out ? 1 : 0;
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(hung, 0) << "runs that waited on the FIFO";
}

}  // namespace
}  // namespace strovane
