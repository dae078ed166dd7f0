/*
 * Runs a program in a child process and gathers what it writes and how it ends. run_program sets
 * up two pipes, or a pseudo-terminal and a pipe, forks, arranges the child's streams and executes
 * the program. The parent then polls both channels, appends the output to `run`, types an answer
 * when the prompt shows and enforces the time limit. screen_text turns terminal output into plain
 * text so that a prompt can be found in it. The loop ends when both channels are closed or, for a
 * program with its input on the terminal, when the program exits.
 */
#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace strovane::test_support {

// Drops the escape sequences that start with ESC and "[", except that a cursor move to the right
// becomes spaces: "a\x1b[3Cb" gives "a   b", and a move without a count gives one space. A
// sequence cut off at the end of the text is dropped as well.
std::string screen_text(const std::string& terminal) {
    std::string text;
    for (std::size_t at = 0; at < terminal.size();) {
        if (terminal.compare(at, 2, "\x1b[") != 0) {
            text += terminal[at++];
            continue;
        }
        std::size_t end = at + 2;
        while (end < terminal.size() && !std::isalpha(static_cast<unsigned char>(terminal[end]))) {
            ++end;
        }
        if (end < terminal.size() && terminal[end] == 'C') {
            const int moved = std::atoi(terminal.substr(at + 2, end - at - 2).c_str());
            text.append(static_cast<std::size_t>(moved > 0 ? moved : 1), ' ');
        }
        at = end + 1;
    }
    return text;
}

program_run run_program(const std::string& program, const program_start& start) {
    program_run run;
    int out_pipe[2];
    int err_pipe[2];
    if (start.on_terminal) {
        // The terminal stands where the output pipe would: its master side is
        // read like the pipe, and the error pipe stays silent.
        winsize size{};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(start.terminal_columns);
        if (openpty(&out_pipe[0], &out_pipe[1], nullptr, nullptr, start.terminal_columns > 0 ? &size : nullptr) != 0 ||
            pipe(err_pipe) != 0) {
            return run;
        }
    } else if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        if (start.on_terminal) {
            dup2(out_pipe[1], STDERR_FILENO);
        } else if (!start.standard_error_file.empty()) {
            const int error_file = open(start.standard_error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(error_file, STDERR_FILENO);
            close(error_file);
        } else {
            dup2(err_pipe[1], STDERR_FILENO);
        }
        // The streams have their own copies by now. A write end left open in the child would stay
        // open in the program.
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        if (start.on_terminal && start.input_from_terminal) {
            // The terminal's own session, as a console window gives one.
            setsid();
            // Only a session leader without a controlling terminal can take one this way, so
            // setsid has to come first.
            ioctl(STDOUT_FILENO, TIOCSCTTY, 0);
            dup2(STDOUT_FILENO, STDIN_FILENO);
        } else if (start.standard_input.empty()) {
            close(STDIN_FILENO);
        } else {
            const int input = open(start.standard_input.c_str(), O_RDONLY);
            dup2(input, STDIN_FILENO);
            // If descriptor 0 was free, open may have returned it, and closing it would then take
            // away the input just set up.
            if (input != STDIN_FILENO) {
                close(input);
            }
        }
        // Output and error are closed only now because the lines above still copy from them; the
        // terminal input is a copy of standard output.
        if (start.standard_output_closed) {
            close(STDOUT_FILENO);
        }
        if (start.standard_error_closed) {
            close(STDERR_FILENO);
        }
        for (const std::string& setting : start.environment) {
            // putenv keeps the pointer instead of copying the text. The strings belong to `start`,
            // which lives in the child until the exec.
            putenv(const_cast<char*>(setting.c_str()));
        }
        if (!start.directory.empty() && chdir(start.directory.c_str()) != 0) {
            // _exit leaves out the exit handlers and buffered output inherited from the test
            // process. Status 126 means that the directory could not be entered, 127 below that
            // the program could not be executed.
            _exit(126);
        }
        if (start.before_exec) {
            start.before_exec();
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : start.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // The directory has already changed, so a relative program path containing a slash is
        // resolved from `start.directory`; a name without a slash is looked up in PATH.
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must give up its write ends, or it would keep the channels open itself and never
    // see the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (start.just_started) {
        start.just_started(child);
    }
    bool prompt_shown = false;
    auto typed_at = std::chrono::steady_clock::now();
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {start.on_terminal ? &run.terminal : &run.standard_output, &run.standard_error};
    int open_count = 2;
    const auto started = std::chrono::steady_clock::now();
    const bool limited = start.time_limit_seconds > 0;
    // A terminal the program shares with its console's own processes (Wine's)
    // ends no sooner than they do: there the program's end is the end.
    const bool until_exit = start.on_terminal && start.input_from_terminal;
    int status = 0;
    bool reaped = false;
    while (open_count > 0) {
        // With a hook, a time limit or an exit to watch for, poll wakes every 20 ms even without
        // output; otherwise it sleeps until something arrives.
        const int ready = poll(fds, 2, start.while_running || limited || until_exit ? 20 : -1);
        // Typed again every half second until the program ends: a console
        // may empty its input as it starts to read.
        if (prompt_shown && !start.answer.empty() && fds[0].fd >= 0 &&
            std::chrono::steady_clock::now() - typed_at > std::chrono::milliseconds(500)) {
            typed_at = std::chrono::steady_clock::now();
            if (write(fds[0].fd, start.answer.data(), start.answer.size()) < 0) {
                // After a failed write the next attempt is put off by an hour, which in effect
                // ends the typing.
                typed_at += std::chrono::hours(1);
            }
        }
        if (until_exit && !reaped && waitpid(child, &status, WNOHANG) == child) {
            // The status has been collected, so the waitpid after the loop must be left out.
            reaped = true;
            // What is already on the terminal is still read, then no more.
            for (pollfd& open_fd : fds) {
                char buffer[65536];
                pollfd left{open_fd.fd, POLLIN, 0};
                // Each round waits up to 100 ms for more, so the reading stops at the first such
                // pause even if other processes still hold the terminal open.
                while (open_fd.fd >= 0 && poll(&left, 1, 100) > 0) {
                    const ssize_t got = read(open_fd.fd, buffer, sizeof buffer);
                    if (got <= 0) {
                        break;
                    }
                    sinks[&open_fd - fds]->append(buffer, static_cast<std::size_t>(got));
                }
                if (open_fd.fd >= 0) {
                    close(open_fd.fd);
                    open_fd.fd = -1;
                    --open_count;
                }
            }
            break;
        }
        if (limited && !run.timed_out &&
            std::chrono::steady_clock::now() - started > std::chrono::seconds(start.time_limit_seconds)) {
            // Killing does not leave the loop: output already written is still read, and the loop
            // ends in its usual way. `timed_out` keeps the signal from being sent again.
            kill(child, SIGKILL);
            run.timed_out = true;
        }
        if (start.while_running) {
            start.while_running(child, run);
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int index = 0; index < 2; ++index) {
            if (fds[index].fd < 0 || (fds[index].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[index].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[index]->append(buffer, static_cast<std::size_t>(got));
            }
            if (!prompt_shown && index == 0 && screen_text(*sinks[0]).find(start.answer_after) != std::string::npos) {
                prompt_shown = true;
                // Set one second back, which is past the half-second wait, so the answer is typed
                // on the next pass and not after a delay.
                typed_at = std::chrono::steady_clock::now() - std::chrono::seconds(1);
            }
            // A negative line count means no limit. Once enough lines have arrived the read end is
            // closed early, so a program that writes on to the pipe meets a broken pipe.
            const bool enough = index == 0 && start.standard_output_lines >= 0 &&
                                std::count(sinks[0]->begin(), sinks[0]->end(), '\n') >= start.standard_output_lines;
            // A read error counts as the end too: on Linux the master side of a terminal reports
            // an error, not an empty read, once the other side is closed.
            if (got <= 0 || enough) {
                close(fds[index].fd);
                fds[index].fd = -1;
                --open_count;
            }
        }
    }
    if (!reaped) {
        waitpid(child, &status, 0);
    }
    run.exited = WIFEXITED(status);
    // Exit status and signal exclude each other: a program ended by SIGKILL has `exited` false,
    // status -1 and signal 9, while a normal exit leaves the signal at 0.
    run.exit_status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

}  // namespace strovane::test_support
