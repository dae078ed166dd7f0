#include "platform/system_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace strovane::system_file {
// O_NOFOLLOW: a link under a scratch name could lead anywhere (as root, to
// any file or device); O_NONBLOCK: a FIFO would hold the open for ever. On a
// regular file O_NONBLOCK changes nothing.
constexpr int open_flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

int checked(int handle, file_kind kind) {
    if (handle == no_handle || kind == file_kind::any_kind) {
        return handle;
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : not_regular_file;
        ::close(handle);
        errno = error;
        return no_handle;
    }
    return handle;
}

int open_for_writing(const char* file_name, file_kind kind) {
    // A directory cannot be opened for writing (EISDIR); a FIFO without a
    // reader fails at once (ENXIO).
    return checked(::open(file_name, O_WRONLY | O_CREAT | O_TRUNC | open_flags, 0666), kind);
}

int open_for_reading(const char* file_name, file_kind kind) {
    return checked(::open(file_name, O_RDONLY | open_flags), kind);
}

int open_text_for_writing(const char* file_name) { return open_for_writing(file_name, file_kind::regular_only); }

std::int64_t read_some(int handle, char* data, std::int64_t size) {
    ssize_t got;
    do {
        got = ::read(handle, data, static_cast<std::size_t>(size < largest_request ? size : largest_request));
    } while (got < 0 && errno == EINTR);
    return got;
}

std::int64_t seek(int handle, std::int64_t offset, origin from) {
    const int whence = from == origin::beginning ? SEEK_SET : from == origin::current ? SEEK_CUR : SEEK_END;
    return ::lseek(handle, static_cast<off_t>(offset), whence);
}

int close(int handle) { return ::close(handle); }


// unlink, not remove(): remove() would also take away an empty directory of
// that name.
int remove(const char* file_name) { return ::unlink(file_name); }

bool is_terminal(int handle) { return ::isatty(handle) != 0; }

}  // namespace strovane::system_file
