/*
 * Maps one small set of file calls onto the Windows C runtime or onto POSIX, chosen at compile
 * time. Reads and writes may move less than was asked for, so callers loop, advancing by the count
 * returned; 0 from a read means end of file and a negative result means failure.
 */
#include "driver/system_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace strovane::system_file {
namespace {

// One call moves at most this much; larger requests are split by callers'
// loops (the Windows C runtime takes an unsigned int count).
constexpr std::int64_t largest_request = std::int64_t{1} << 30;

// A request for 3 GiB goes out as 1 GiB, so a caller's loop needs at least three calls for it.
std::int64_t capped(std::int64_t size) { return size < largest_request ? size : largest_request; }

}  // namespace

#ifdef _WIN32

int open_for_writing(const char* file_name) {
    int handle = no_handle;
    // Binary mode keeps the runtime from turning each newline byte into two. On failure the handle
    // is left at -1, which equals no_handle.
    _sopen_s(&handle, file_name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return handle;
}

int open_for_reading(const char* file_name) {
    int handle = no_handle;
    _sopen_s(&handle, file_name, _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return handle;
}

std::int64_t write_some(int handle, const char* data, std::int64_t size) {
    return _write(handle, data, static_cast<unsigned int>(capped(size)));
}

std::int64_t read_some(int handle, char* data, std::int64_t size) {
    return _read(handle, data, static_cast<unsigned int>(capped(size)));
}

std::int64_t seek(int handle, std::int64_t offset, origin from) {
    const int whence = from == origin::beginning ? SEEK_SET : from == origin::current ? SEEK_CUR : SEEK_END;
    return _lseeki64(handle, offset, whence);
}

int close(int handle) { return _close(handle); }

#else

int open_for_writing(const char* file_name) {
    // The process's umask still takes bits away from 0666. O_CLOEXEC keeps the descriptor from
    // programs started later.
    return ::open(file_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int open_for_reading(const char* file_name) { return ::open(file_name, O_RDONLY | O_CLOEXEC); }

std::int64_t write_some(int handle, const char* data, std::int64_t size) {
    ssize_t written;
    do {
        written = ::write(handle, data, static_cast<std::size_t>(capped(size)));
    } while (written < 0 && errno == EINTR);
    return written;
}

std::int64_t read_some(int handle, char* data, std::int64_t size) {
    ssize_t got;
    do {
        got = ::read(handle, data, static_cast<std::size_t>(capped(size)));
    } while (got < 0 && errno == EINTR);
    return got;
}

std::int64_t seek(int handle, std::int64_t offset, origin from) {
    const int whence = from == origin::beginning ? SEEK_SET : from == origin::current ? SEEK_CUR : SEEK_END;
    return ::lseek(handle, static_cast<off_t>(offset), whence);
}

// Not repeated after EINTR, unlike reads and writes: on Linux the descriptor is already released,
// and its number may by then belong to another thread's file.
int close(int handle) { return ::close(handle); }

#endif

}  // namespace strovane::system_file
