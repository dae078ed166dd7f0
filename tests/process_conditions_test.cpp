// Conditions whose subject is the process itself: a file-size limit, a
// narrow terminal, an interrupt. Each runs the program's own start (its
// signal settings, its status line) with small counts, so that it takes
// seconds instead of minutes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <vector>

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
using test_support::sink_kind;

// What a terminal `columns` wide shows after `bytes`: its rows, as a
// terminal keeps them (a carriage return goes back to the row's start, a line
// feed down a row, a character past the last column wraps to the next row).
std::vector<std::string> screen_rows(const std::string& bytes, std::size_t columns) {
    std::vector<std::string> rows(1);
    std::size_t row = 0;
    std::size_t column = 0;
    for (const char byte : bytes) {
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            ++row;
        } else {
            if (column == columns) {
                column = 0;
                ++row;
            }
            if (row >= rows.size()) {
                rows.resize(row + 1);
            }
            std::string& shown = rows[row];
            if (shown.size() <= column) {
                shown.resize(column + 1, ' ');
            }
            shown[column++] = byte;
        }
        if (row >= rows.size()) {
            rows.resize(row + 1);
        }
    }
    return rows;
}

// Rows that still show a status line ("strovane: <test>  NN%  ...").
std::vector<std::string> status_rows(const std::vector<std::string>& rows) {
    std::vector<std::string> found;
    for (const std::string& row : rows) {
        if (row.find('%') != std::string::npos && row.find("strovane: ") != std::string::npos) {
            found.push_back(row);
        }
    }
    return found;
}

// Each status line as drawn: from its carriage return to the next one.
std::vector<std::string> drawn_status_lines(const std::string& bytes) {
    std::vector<std::string> drawn;
    for (std::size_t at = bytes.find("\rstrovane: "); at != std::string::npos;
         at = bytes.find("\rstrovane: ", at + 1)) {
        const std::size_t end = bytes.find('\r', at + 1);
        drawn.push_back(bytes.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    }
    return drawn;
}

// A file may not grow past 8 KiB: every write beyond fails with EFBIG, is
// told like a full disk, and the run goes on to its end.
// The test build takes its counts by name; a count named wrong, or no whole
// number, is told with the options it takes, and nothing is run.
TEST(ProcessConditions, TheSmallCountsBuildTellsAWrongOption) {
    struct option_case {
        std::vector<std::string> arguments;
        const char* told;
    };
    const option_case cases[] = {
        {{"--bulk", "8192"}, "unknown option --bulk"},
        {{"--handling", "16", "8192"}, "unknown option 8192"},
        {{"--handling"}, "--handling takes a whole number"},
        {{"--access-bytes", "-5"}, "--access-bytes takes a whole number"},
        {{"--bulk-bytes", "99999999999999999999"}, "--bulk-bytes takes a whole number"},
        {{"--threads", "0"}, "--threads takes 1 to 4096"},
    };
    for (const option_case& example : cases) {
        const test_support::scratch_directory directory;
        program_start start;
        start.directory = directory.path();
        start.arguments = example.arguments;
        const program_run run = test_support::run_strovane_small_as_given(start);
        EXPECT_EQ(run.exit_status, 2) << example.told;
        EXPECT_NE(run.standard_error.find(example.told), std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find("[--handling N] [--access-bytes N] [--second-pass-bytes N] [--bulk-bytes N]"),
                  std::string::npos)
            << run.standard_error;
        EXPECT_EQ(run.standard_output, "") << example.told;
        EXPECT_TRUE(directory.entries().empty()) << example.told;
    }
}

TEST(ProcessConditions, AFileSizeLimitFailsTheWritesPastItAndTheRunGoesOn) {
    test_support::scratch_directory directory;
    program_start start;
    start.directory = directory.path();
    start.before_exec = [] {
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const run_counts counts = test_support::small_run_and([](run_counts& made) {
        made.handling_iterations = 16;
        made.access.file_bytes = 16384;
        made.access.second_pass_bytes = 8192;
        made.bulk_bytes = 16384;
    });
    const program_run run = test_support::run_strovane_small(counts, start);

    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.exit_status, 1);
    for (const char* told :
         {"strovane: small-access write: cannot write data-windows-mac-mx.tmp (",
          "strovane: parallel small-access write: cannot write data-windows-mac-mx-<thread>.tmp (", "File too large"}) {
        EXPECT_TRUE(test_support::contains(run.standard_error, told)) << told << "\nin:\n" << run.standard_error;
    }
    report_reader console(test_support::split_lines(run.standard_output));
    test_support::read_run_report(console, sink_kind::console, processor_team_size(), test_support::work_of(counts));
    test_support::read_closing(console);
    console.expect_end();
    // The scratch file stopped at the limit: it was cut there, not ended.
    EXPECT_EQ(test_support::inspect_fill(directory.file("data-windows-mac-mx.tmp"), 0x0B).size, 8192);
}

// On a 40-column terminal the status line is cut to 39 columns, so that it
// never wraps and its erase reaches all of it: what the terminal shows at
// the end is the report alone.
TEST(ProcessConditions, OnANarrowTerminalTheStatusLineNeverWrapsAndLeavesNoRow) {
    test_support::scratch_directory directory;
    program_start start;
    start.directory = directory.path();
    start.on_terminal = true;
    start.terminal_columns = 40;
    const run_counts counts = test_support::small_run_and([](run_counts& made) {
        made.handling_iterations = 16;
        made.access.file_bytes = 300000;
        made.access.second_pass_bytes = 100000;
        made.bulk_bytes = 16384;
    });
    const program_run run = test_support::run_strovane_small(counts, start);

    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<std::string> drawn = drawn_status_lines(run.terminal);
    ASSERT_FALSE(drawn.empty()) << "no status line was drawn";
    for (const std::string& line : drawn) {
        EXPECT_LE(line.size(), 39u) << line;
    }
    const std::vector<std::string> rows = screen_rows(run.terminal, 40);
    EXPECT_EQ(status_rows(rows), std::vector<std::string>{});
    bool closing_shown = false;
    for (const std::string& row : rows) {
        closing_shown = closing_shown || row.rfind("Press Enter to Exit.", 0) == 0;
    }
    EXPECT_TRUE(closing_shown);
}

// Interrupted while a status line stands, the program erases it and ends as
// the interrupt ends a process.
TEST(ProcessConditions, AnInterruptErasesTheStatusLineAndEndsTheRunAsTheSignalDoes) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        test_support::scratch_directory directory;
        program_start start;
        start.directory = directory.path();
        start.on_terminal = true;
        bool sent = false;
        start.while_running = [&](int process_id, const program_run& so_far) {
            // Sent once the write phase's line is on the terminal: it stands
            // until that phase ends, which these counts put far off.
            if (!sent && so_far.terminal.find("\rstrovane: small-access write ") != std::string::npos) {
                kill(process_id, signal_number);
                sent = true;
            }
        };
        // Far more single-byte writes than any machine makes before the
        // signal comes.
        const run_counts counts = test_support::small_run_and([](run_counts& made) {
            made.handling_iterations = 16;
            made.access.file_bytes = 1000000000;
            made.access.second_pass_bytes = 0;
            made.bulk_bytes = 16384;
        });
        const program_run run = test_support::run_strovane_small(counts, start);

        EXPECT_TRUE(sent);
        EXPECT_FALSE(run.exited);
        EXPECT_EQ(run.signal, signal_number);
        ASSERT_FALSE(drawn_status_lines(run.terminal).empty()) << "no status line stood when the signal came";
        EXPECT_EQ(status_rows(screen_rows(run.terminal, 80)), std::vector<std::string>{}) << run.terminal;
    }
}

}  // namespace
}  // namespace strovane
