#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

// The system calls of the measured loops, inline in their callers: a
// flushed byte costs its write call and next to nothing around it, a round
// of file handling its opens, closes and delete.
//
// On Linux they go to the kernel directly rather than through the C
// library's wrappers. Those are thread cancellation points: once a process
// has a second thread (the status line's, on a terminal) every call also
// switches the cancellation state in and out, which would make the
// single-thread figures depend on whether someone watches the run. The
// program never cancels a thread.
namespace strovane::system_file {

// O_NOFOLLOW: a link under a scratch name could lead anywhere (as root, to
// any file or device); O_NONBLOCK: a FIFO would hold the open for ever. On a
// regular file O_NONBLOCK changes nothing.
inline constexpr int open_flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

#if defined(__linux__)

// The kernel's entry with up to four arguments: the result, or -1 with the
// kernel's reason in errno. On x86_64 and ARM64 the instruction itself,
// inline (a C library call would add its own instructions around every
// flushed byte); elsewhere syscall(2).
inline long kernel_call(long number, long first, long second = 0, long third = 0, long fourth = 0) noexcept {
#if defined(__x86_64__)
    long result;
    register long r10 __asm__("r10") = fourth;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(first), "S"(second), "d"(third), "r"(r10)
                     : "rcx", "r11", "memory");
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = first;
    register long x1 __asm__("x1") = second;
    register long x2 __asm__("x2") = third;
    register long x3 __asm__("x3") = fourth;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
    const long result = x0;
#else
    return ::syscall(number, first, second, third, fourth);
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    // The kernel returns its reason negated, from -4095 to -1.
    if (static_cast<unsigned long>(result) > static_cast<unsigned long>(-4096L)) [[unlikely]] {
        errno = static_cast<int>(-result);
        return -1;
    }
    return result;
#endif
}

inline long argument(const void* pointer) noexcept { return reinterpret_cast<long>(pointer); }

inline std::int64_t write_call(int handle, const char* data, std::int64_t size) noexcept {
    return kernel_call(SYS_write, handle, argument(data), static_cast<long>(size));
}

inline std::int64_t read_call(int handle, char* data, std::int64_t size) noexcept {
    return kernel_call(SYS_read, handle, argument(data), static_cast<long>(size));
}

// A new file, exclusively: EEXIST where anything stands under the name.
inline int create_new_call(const char* file_name) noexcept {
    return static_cast<int>(
        kernel_call(SYS_openat, AT_FDCWD, argument(file_name), O_WRONLY | O_CREAT | O_EXCL | open_flags, 0666));
}

inline int open_for_reading_call(const char* file_name) noexcept {
    return static_cast<int>(kernel_call(SYS_openat, AT_FDCWD, argument(file_name), O_RDONLY | open_flags));
}

inline int close_call(int handle) noexcept { return static_cast<int>(kernel_call(SYS_close, handle)); }

// `whence` is SEEK_SET, SEEK_CUR or SEEK_END.
inline std::int64_t seek_call(int handle, std::int64_t offset, int whence) noexcept {
    return kernel_call(SYS_lseek, handle, static_cast<long>(offset), whence);
}

// unlink, not remove(): remove() would also take away an empty directory of
// that name.
inline int remove_call(const char* file_name) noexcept {
#if defined(SYS_unlink)
    return static_cast<int>(kernel_call(SYS_unlink, argument(file_name)));
#else
    return static_cast<int>(kernel_call(SYS_unlinkat, AT_FDCWD, argument(file_name), 0));
#endif
}

#else

inline std::int64_t write_call(int handle, const char* data, std::int64_t size) noexcept {
    return ::write(handle, data, static_cast<std::size_t>(size));
}

inline std::int64_t read_call(int handle, char* data, std::int64_t size) noexcept {
    return ::read(handle, data, static_cast<std::size_t>(size));
}

inline int create_new_call(const char* file_name) noexcept {
    return ::open(file_name, O_WRONLY | O_CREAT | O_EXCL | open_flags, 0666);
}

inline int open_for_reading_call(const char* file_name) noexcept { return ::open(file_name, O_RDONLY | open_flags); }

inline int close_call(int handle) noexcept { return ::close(handle); }

inline std::int64_t seek_call(int handle, std::int64_t offset, int whence) noexcept {
    return ::lseek(handle, static_cast<off_t>(offset), whence);
}

inline int remove_call(const char* file_name) noexcept { return ::unlink(file_name); }

#endif

}  // namespace strovane::system_file
