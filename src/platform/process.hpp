#pragma once

#include <string>
#include <vector>

// What the process was given by whoever started it: its arguments, its
// current directory, its standard streams and its console.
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

// The absolute current directory as UTF-8, in storage the caller gives back
// with std::free, or null when the platform cannot tell it (for instance
// because the directory has been removed).
char* take_working_directory();

// False once the current directory has been removed (its files with it).
bool working_directory_is_present();

// Which standard streams the process was started without.
struct missing_standard_streams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Run first, before anything opens a file. A standard descriptor that is
// closed at start is taken by the null device, so that no file the run
// opens lands on 0, 1 or 2 and gets the console's lines; and a write to a
// pipe whose reader has gone, or past the file-size limit, fails with an
// error (counted and told like any other) instead of ending the process.
missing_standard_streams prepare_standard_streams() noexcept;

// While it lives, a Windows console shows the program's output as UTF-8, so
// that the location line shows any folder name as it is; the console gets
// its own code page back at the end. Terminals elsewhere take the bytes as
// they come, and so does a console output that is a file or a pipe.
class utf8_console {
public:
    utf8_console() noexcept;
    ~utf8_console();
    utf8_console(const utf8_console&) = delete;
    utf8_console& operator=(const utf8_console&) = delete;

private:
    unsigned previous_code_page_ = 0;
};

}  // namespace strovane
