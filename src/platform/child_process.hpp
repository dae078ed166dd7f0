#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Another program run to its end: how strovane-rounds runs the benchmark in
// each folder. The program starts in `folder` as its working directory,
// with standard input at its end (a wait for Enter ends at once), its
// standard output read back here and its standard error shared with this
// process's (a status line still shows on the terminal).
namespace strovane::child_process {

struct outcome {
    // False where the program could not be started; `start_error` says why
    // (errno: ENOENT for a program or folder that is not there, EACCES...).
    bool started = false;
    int start_error = 0;
    // Ended by exiting, with its status; otherwise ended by `signal` (POSIX)
    // or terminated from outside.
    bool exited = false;
    int exit_status = -1;
    int signal = 0;
    // What it wrote to standard output, up to `most_output` bytes; anything
    // past that is read and dropped, so that the program never waits on a
    // full pipe.
    std::string output;
    bool output_cut = false;
};

// All UTF-8: the program's path, its arguments (each reaches it whole, with
// spaces and quotes, on Windows through CreateProcessW's command line) and
// the folder.
outcome run_in(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               std::size_t most_output);

// Ends the program `run_in` is running, if any: for an interrupt's call.
// Safe in a signal handler.
void end_running_child() noexcept;

}  // namespace strovane::child_process
