#pragma once

#include <memory>
#include <streambuf>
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

// The path of the running program's own file, as UTF-8; "" where the
// system cannot tell.
std::string own_program_path();
// A program's file name as the system has it: "strovane" or "strovane.exe".
std::string program_file_name(const std::string& name);
// Why the file under the UTF-8 name is no program this system would start
// for this account, "" where it is one: on POSIX one it may run that starts
// as a program or a script does; on Windows one that starts as a program.
std::string program_refusal(const std::string& utf8_name);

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

// While it lives, what the program writes through std::cout and std::cerr
// reaches a Windows console as UTF-16, on whole characters
// (`write_to_terminal`), so that a name in any script shows as it is
// whatever the console's code page; a stream that is a file or a pipe gets
// the bytes as before. Elsewhere it changes nothing: terminals take UTF-8.
// A failed console write fails the stream's flush, with errno.
class console_text {
public:
    console_text();
    ~console_text();
    console_text(const console_text&) = delete;
    console_text& operator=(const console_text&) = delete;

private:
    std::unique_ptr<std::streambuf> output_;
    std::unique_ptr<std::streambuf> error_;
    std::streambuf* previous_output_ = nullptr;
    std::streambuf* previous_error_ = nullptr;
};

}  // namespace strovane
