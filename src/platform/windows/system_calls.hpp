#pragma once

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

// The system calls of the measured loops, inline in their callers: a
// flushed byte costs its write call and next to nothing around it, a round
// of file handling its opens, closes and delete.
namespace strovane::system_file {

inline std::int64_t write_call(int handle, const char* data, std::int64_t size) noexcept {
    return _write(handle, data, static_cast<unsigned int>(size));
}

inline std::int64_t read_call(int handle, char* data, std::int64_t size) noexcept {
    return _read(handle, data, static_cast<unsigned int>(size));
}

// A new file, exclusively, in `mode` (_O_BINARY, _O_TEXT): EEXIST where
// anything stands under the name. _O_EXCL is CREATE_NEW, which also fails on
// a reparse point under the name instead of following it. No sharing
// restriction.
inline int create_new_in_mode(const char* file_name, int mode) noexcept {
    int handle = -1;
    _sopen_s(&handle, file_name, _O_WRONLY | _O_CREAT | _O_EXCL | mode, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return handle;
}

inline int create_new_call(const char* file_name) noexcept { return create_new_in_mode(file_name, _O_BINARY); }

inline int open_for_reading_call(const char* file_name) noexcept {
    int handle = -1;
    _sopen_s(&handle, file_name, _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return handle;
}

inline int close_call(int handle) noexcept { return _close(handle); }

// The operating system's handle (a HANDLE) behind a C runtime descriptor;
// INVALID_HANDLE_VALUE where there is none. The runtime gives it as an
// integer, the system takes it as a pointer.
inline void* system_handle_of(int handle) noexcept {
    return reinterpret_cast<void*>(_get_osfhandle(handle));  // NOLINT(performance-no-int-to-ptr)
}

// `whence` is SEEK_SET, SEEK_CUR or SEEK_END.
inline std::int64_t seek_call(int handle, std::int64_t offset, int whence) noexcept {
    return _lseeki64(handle, offset, whence);
}

// Files only: a directory of that name is left alone.
inline int remove_call(const char* file_name) noexcept { return std::remove(file_name); }

}  // namespace strovane::system_file
