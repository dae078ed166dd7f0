/*
 * Fetches the command line from Windows as UTF-16 and converts each argument to UTF-8, and asks
 * the console who shares it.
 */
#include "platform/command_line.hpp"

#define WIN32_LEAN_AND_MEAN
#include <shellapi.h>
#include <windows.h>

namespace strovane {
namespace {

std::string utf8_of(const wchar_t* text) {
    // The length -1 makes the size count the terminating null: "é" gives 3, so the string gets 2
    // bytes; 1 is empty text and 0 a failed conversion.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return "";
    }
    std::string converted(static_cast<std::size_t>(size - 1), '\0');
    // The converted null lands on the string's own terminator.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    return converted;
}

bool is_console(DWORD standard_handle) {
    DWORD mode = 0;
    // The mode query fails for a file or a pipe, which tells a redirected stream from a console.
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index) {
        arguments.push_back(utf8_of(wide[index]));
    }
    // The pointers and their texts share one block, so it is freed only after the copies are made.
    LocalFree(wide);
    return arguments;
}

bool shell_expands_wildcards() noexcept { return false; }

bool console_is_own() noexcept {
    DWORD processes[2];
    // The count covers all attached processes even past the array's two: a shell waiting in the
    // same console makes it at least 2.
    return GetConsoleProcessList(processes, 2) == 1 && is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE);
}

}  // namespace strovane
