#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Another program run to its end: how strovane-rounds runs the benchmark in
// each folder. The program starts in `folder` as its working directory,
// with standard input at its end (a wait for Enter ends at once), its
// standard output read back here and its standard error shared with this
// process's (a status line still shows on the terminal). It runs with
// whatever it starts in a group of its own (a process group, or a Windows
// job object), so that an interrupt ends all of it.
namespace strovane::child_process {

struct outcome {
    // False where the program could not be started; `start_error` says why
    // (errno: ENOENT for a program or folder that is not there, EACCES...).
    bool started = false;
    int start_error = 0;
    // True where `end_children` had been called before the program could
    // begin: it never ran (`started` false, no start error).
    bool stopped = false;
    // Ended by exiting, with its status; otherwise ended by `signal` (POSIX)
    // or terminated from outside.
    bool exited = false;
    int exit_status = -1;
    int signal = 0;
    // What it wrote to standard output up to its end, up to `most_output`
    // bytes; anything past that is read and dropped, so that the program
    // never waits on a full pipe. A process it left behind that still holds
    // the output is not waited for: what it writes later is not read.
    std::string output;
    bool output_cut = false;
    // True where an interrupt asked the program to end and it had not after
    // `interrupt_grace_seconds`: it was ended, with all it had started.
    bool ended_forcibly = false;
};

// How long a program an interrupt asked to end has before it is ended; and
// what a run left running, before it is.
inline constexpr double interrupt_grace_seconds = 2.0;

// All UTF-8: the program's path, its arguments (each reaches it whole, with
// spaces and quotes, on Windows through CreateProcessW's command line) and
// the folder.
outcome run_in(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               std::size_t most_output);

// For an interrupt's call: ends the program `run_in` is running, with the
// processes it started, and keeps `run_in` from starting any other from
// then on. Only a program still running is signalled: the one `run_in` has
// not yet seen end. Safe in a signal handler and from another thread.
void end_children() noexcept;

}  // namespace strovane::child_process
