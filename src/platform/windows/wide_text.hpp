#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace strovane {

// UTF-8 as the wide (UTF-16) text Windows' own calls take.
inline std::wstring wide_of(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 1, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    }
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace strovane
