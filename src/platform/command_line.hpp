#pragma once

#include <string>
#include <vector>

namespace strovane {

// The program's arguments as UTF-8, in any script, the program's own name
// first. Windows hands them over as UTF-16 (its ANSI argv cannot hold most
// of the world's scripts); elsewhere they are the bytes as given.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Whether the shell that started the program has already expanded the
// wildcards in its file arguments (POSIX shells do; cmd.exe and PowerShell
// hand `results_*.txt` over as it stands).
bool shell_expands_wildcards() noexcept;

// Whether the console window is the program's alone: it was made for the
// program when it was started from Explorer (a double-click, files dropped
// on it) and closes with it, so whatever it shows last must wait for Enter.
// False under a terminal, or when the program's input or output is
// redirected.
bool console_is_own() noexcept;

}  // namespace strovane
