#pragma once

#include <functional>
#include <string>
#include <vector>

namespace strovane::test_support {

struct program_run {
    bool exited = false;  // false when a signal ended it
    int exit_status = -1;
    int signal = 0;
    std::string standard_output;
    std::string standard_error;
    // With `on_terminal`: everything the terminal showed, both streams, in
    // order, as the terminal got it (each newline as carriage return and
    // line feed).
    std::string terminal;
    // Killed when it ran past `time_limit_seconds`.
    bool timed_out = false;
};

struct program_start {
    std::string directory;                     // where the program starts
    std::vector<std::string> arguments;        // besides the program's name
    std::string standard_input = "/dev/null";  // a file; empty: standard input closed
    // Runs in the child after it has entered `directory`, just before exec;
    // for conditions such as removing the directory it stands in.
    std::function<void()> before_exec;
    // Called in the parent about every 20 ms while the program runs, with its
    // process id and what it has written so far; for conditions that arise
    // during the run.
    std::function<void(int process_id, const program_run& so_far)> while_running;
    // Called in the parent once the program is started, with its process
    // id, before its output is read; for a moment of the program's own,
    // watched for outside it (the output it writes meanwhile waits in its
    // pipes). It must not reap the process.
    std::function<void(int process_id)> just_started;
    // Standard error goes to this file instead of being collected.
    std::string standard_error_file;
    // Standard output and standard error both go to one pseudo-terminal,
    // `terminal_columns` wide where that is not 0 (otherwise of no size).
    bool on_terminal = false;
    int terminal_columns = 0;
    // With `on_terminal`: standard input is the terminal too, and once the
    // terminal shows `answer_after` (as screen_text reads it), `answer` is
    // typed on it.
    bool input_from_terminal = false;
    std::string answer_after;
    std::string answer;
    // Standard output or standard error closed when the program starts.
    bool standard_output_closed = false;
    bool standard_error_closed = false;
    // Like `| head -1`: the reading end of standard output is closed once
    // this many lines have come; the program goes on writing to a pipe
    // with no reader.
    int standard_output_lines = -1;
    // Set in the program's environment, NAME=VALUE each.
    std::vector<std::string> environment;
    // Where not 0: the program is killed after this long, so that a test of
    // a program that might wait for ever ends all the same.
    int time_limit_seconds = 0;
};

// What a terminal's bytes put on the screen as text: a cursor moved right
// (ESC [ n C) as n blanks, every other control sequence left out. Wine's
// console draws each character between such sequences.
std::string screen_text(const std::string& terminal);

// Runs `program` to its end and collects both output streams.
program_run run_program(const std::string& program, const program_start& start);

}  // namespace strovane::test_support
