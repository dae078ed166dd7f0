#include "platform/process.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, whose definitions it uses.
#include <io.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane {
namespace {

std::string utf8_of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return "";
    }
    std::string converted(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    return converted;
}

bool is_console(DWORD standard_handle) {
    DWORD mode = 0;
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
    arguments.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        arguments.push_back(utf8_of(wide[index]));
    }
    LocalFree(wide);
    return arguments;
}

bool shell_expands_wildcards() noexcept { return false; }

bool console_is_own() noexcept {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1 && is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE);
}

namespace {

// A standard stream's bytes, handed to the console a flush at a time on
// whole characters; the start of a character whose last bytes are still to
// come waits for them.
class console_buffer final : public std::streambuf {
public:
    explicit console_buffer(int descriptor) : descriptor_(descriptor) { setp(bytes_, bytes_ + sizeof bytes_); }
    ~console_buffer() override { hand_over(pptr() - pbase()); }
    console_buffer(const console_buffer&) = delete;
    console_buffer& operator=(const console_buffer&) = delete;

protected:
    int_type overflow(int_type byte) override {
        if (!hand_over(whole_characters(pbase(), pptr() - pbase()))) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(byte, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(byte);
            pbump(1);
        }
        return traits_type::not_eof(byte);
    }
    int sync() override { return hand_over(whole_characters(pbase(), pptr() - pbase())) ? 0 : -1; }

private:
    // Writes the first `size` bytes and keeps the rest for the next time.
    bool hand_over(std::size_t size) {
        const std::size_t kept = static_cast<std::size_t>(pptr() - pbase()) - size;
        const bool written = write_to_terminal(descriptor_, pbase(), size);
        std::memmove(bytes_, pbase() + size, kept);
        setp(bytes_, bytes_ + sizeof bytes_);
        pbump(static_cast<int>(kept));
        return written;
    }

    int descriptor_;
    char bytes_[4096];
};

// The stream's buffer made the console's where `descriptor` is a console;
// what it had before, or null.
std::streambuf* to_console(std::ostream& stream, int descriptor, std::unique_ptr<std::streambuf>& buffer) {
    DWORD mode = 0;
    const auto handle = system_file::system_handle_of(descriptor);
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
        return nullptr;
    }
    stream.flush();
    buffer = std::make_unique<console_buffer>(descriptor);
    return stream.rdbuf(buffer.get());
}

}  // namespace

console_text::console_text()
    : previous_output_(to_console(std::cout, 1, output_)), previous_error_(to_console(std::cerr, 2, error_)) {}

console_text::~console_text() {
    if (previous_output_ != nullptr) {
        std::cout.flush();
        std::cout.rdbuf(previous_output_);
    }
    if (previous_error_ != nullptr) {
        std::cerr.flush();
        std::cerr.rdbuf(previous_error_);
    }
}

// The C runtime keeps descriptors 0, 1 and 2 for the standard streams even
// when the process has no such handles, so no file the run opens lands on
// them; and Windows has no signal for a broken pipe: the write fails. A
// stream the process was started without has no operating-system handle.
missing_standard_streams prepare_standard_streams() noexcept {
    missing_standard_streams missing;
    missing.input = _get_osfhandle(0) < 0;
    missing.output = _get_osfhandle(1) < 0;
    missing.error = _get_osfhandle(2) < 0;
    return missing;
}

// The wide form and UTF-8, not the ANSI code page: a folder named in another
// script (測試) would come out of _getcwd as question marks.
char* take_working_directory() {
    const DWORD wide_size = GetCurrentDirectoryW(0, nullptr);
    if (wide_size == 0) {
        return nullptr;
    }
    auto* wide = static_cast<wchar_t*>(std::malloc(wide_size * sizeof(wchar_t)));
    if (wide == nullptr) {
        return nullptr;
    }
    const DWORD wide_length = GetCurrentDirectoryW(wide_size, wide);
    char* utf8 = nullptr;
    if (wide_length > 0 && wide_length < wide_size) {
        const int utf8_size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        utf8 = utf8_size > 0 ? static_cast<char*>(std::malloc(static_cast<std::size_t>(utf8_size))) : nullptr;
        if (utf8 != nullptr && WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, utf8_size, nullptr, nullptr) == 0) {
            std::free(utf8);
            utf8 = nullptr;
        }
    }
    std::free(wide);
    return utf8;
}

// Windows keeps a process's current folder from being removed; Wine, on a
// POSIX file system, does not.
bool working_directory_is_present() { return GetFileAttributesW(L".") != INVALID_FILE_ATTRIBUTES; }

std::string own_program_path() {
    // Long paths: the buffer grows until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return "";
        }
        if (length < path.size()) {
            path.resize(length);
            return utf8_of(path.c_str());
        }
        path.resize(path.size() * 2);
    }
}

std::string program_file_name(const std::string& name) { return name + ".exe"; }

std::string program_refusal(const std::string& utf8_name) {
    const int handle = system_file::open_named_for_reading(utf8_name.c_str());
    if (handle == system_file::no_handle) {
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    char start[2] = {};
    const std::int64_t got = system_file::read_up_to(handle, start, sizeof start);
    system_file::close(handle);
    return got == 2 && start[0] == 'M' && start[1] == 'Z' ? "" : "is no Windows program";
}

}  // namespace strovane
