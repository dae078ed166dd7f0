#include "platform/working_directory.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

namespace strovane {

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

}  // namespace strovane
