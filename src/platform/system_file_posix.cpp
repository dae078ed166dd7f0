#include "platform/system_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace strovane::system_file {

int checked(int handle, file_kind kind) {
    if (handle == no_handle || kind == file_kind::any_kind) {
        return handle;
    }
    struct stat status;  // NOLINT: filled by fstat, read only where it succeeded
    const bool known = ::fstat(handle, &status) == 0;
    if (known && S_ISREG(status.st_mode)) [[likely]] {
        return handle;
    }
    const int error = known && S_ISDIR(status.st_mode) ? EISDIR : not_regular_file;
    ::close(handle);
    errno = error;
    return no_handle;
}

namespace {

// Closes `handle` after a call on it failed, keeping that call's errno.
int close_after_failure(int handle) {
    const int error = errno;
    ::close(handle);
    errno = error;
    return no_handle;
}

}  // namespace

// What stands under the name when the exclusive create found it taken: a
// file of the program's own (one name) is emptied and written again; a file
// that also has another name is not the program's to write, so this name
// is taken from it for a new file and the other name's file stays as it
// was. A link, a directory or a FIFO without a reader fails here as it did
// in the create.
int open_taken(const char* file_name, file_kind kind) {
    // O_NOFOLLOW: the system itself refuses a link with ELOOP.
    const int handle = ::open(file_name, O_WRONLY | open_flags);
    if (handle == no_handle) {
        return handle;
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        return close_after_failure(handle);
    }
    switch (use_of_taken_name(S_ISREG(status.st_mode), status.st_nlink)) {
        case taken_name_use::empty_it:
            return ::ftruncate(handle, 0) == 0 ? handle : close_after_failure(handle);
        case taken_name_use::replace_it:
            ::close(handle);
            return ::unlink(file_name) == 0 ? create_new_call(file_name) : no_handle;
        case taken_name_use::refuse_kind:
            break;
    }
    return checked(handle, kind);
}

int open_regular_for_reading(const char* file_name) {
    return checked(open_for_reading_call(file_name), file_kind::regular_only);
}

// Only ever a new file: whatever stands under the name (an earlier run's
// results, a link) fails the open with EEXIST and stays as it is.
int create_text_for_writing(const char* file_name) { return create_new_call(file_name); }

bool is_terminal(int handle) { return ::isatty(handle) != 0; }

int create_new_named(const char* utf8_name, int permissions) {
    // Written as the owner's alone until the bits it is to have are set.
    const int handle = ::open(utf8_name, O_WRONLY | O_CREAT | O_EXCL | open_flags, permissions >= 0 ? 0600 : 0666);
    if (handle == no_handle || permissions < 0) {
        return handle;
    }
    return ::fchmod(handle, static_cast<mode_t>(permissions)) == 0 ? handle : close_after_failure(handle);
}

int open_named_for_reading(const char* utf8_name) {
    return checked(::open(utf8_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC), file_kind::regular_only);
}

std::int64_t size_of(int handle) {
    struct stat status {};
    return ::fstat(handle, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
}

int sync_to_disk(int handle) {
    int result = 0;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result;
}

int sync_folder(const char* utf8_folder) {
    const int folder = ::open(utf8_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return -1;
    }
    const int result = sync_to_disk(folder);
    const int error = errno;
    ::close(folder);
    // Some file systems take no sync of a folder (EINVAL): their entries
    // are kept as the file's own sync keeps them.
    if (result != 0 && error == EINVAL) {
        return 0;
    }
    errno = error;
    return result;
}

bool may_write_in(const char* utf8_folder) { return ::access(utf8_folder, W_OK | X_OK) == 0; }

std::string canonical_path(const char* utf8_name) {
    char* const resolved = ::realpath(utf8_name, nullptr);
    if (resolved == nullptr) {
        return "";
    }
    std::string path = resolved;
    std::free(resolved);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    return path;
}

std::int64_t modified_of(int handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        return -1;
    }
    constexpr std::int64_t nanoseconds_per_second = 1000000000;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * nanoseconds_per_second + status.st_mtim.tv_nsec;
}

int permissions_of(const char* utf8_name) {
    struct stat status {};
    if (::lstat(utf8_name, &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return static_cast<int>(status.st_mode & 07777);
}

int remove_named(const char* utf8_name) { return ::unlink(utf8_name); }

namespace {

// The renames that Linux makes in one step with renameat2's flags.
enum class rename_kind { without_replacing, exchange };

// One rename of `kind`: 0, or -1 with errno; ENOSYS where the system or the
// file system cannot rename so (some network file systems say EINVAL), and
// nothing moved.
int rename_in_one_step(const char* utf8_from, const char* utf8_to, rename_kind kind) {
#if defined(__linux__) && defined(RENAME_NOREPLACE) && defined(RENAME_EXCHANGE)
    const unsigned flags = kind == rename_kind::exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, utf8_from, AT_FDCWD, utf8_to, flags) == 0) {
        return 0;
    }
    if (errno == EINVAL) {
        errno = ENOSYS;
    }
#else
    static_cast<void>(utf8_from);
    static_cast<void>(utf8_to);
    static_cast<void>(kind);
    errno = ENOSYS;
#endif
    return -1;
}

}  // namespace

int move_without_replacing(const char* utf8_from, const char* utf8_to) {
    const int moved = rename_in_one_step(utf8_from, utf8_to, rename_kind::without_replacing);
    if (moved == 0 || errno != ENOSYS) {
        return moved;
    }
    // A new name fails with EEXIST where anything stands under it, in one
    // step; the old name then goes.
    if (::link(utf8_from, utf8_to) != 0) {
        return -1;
    }
    return ::unlink(utf8_from);
}

int swap_names(const char* utf8_first, const char* utf8_second) {
    return rename_in_one_step(utf8_first, utf8_second, rename_kind::exchange);
}

bool names_a_device(const char*) { return false; }

std::string long_name_form(const std::string& utf8_name) { return utf8_name; }

std::vector<std::string> file_names_in(const std::string& utf8_folder) {
    std::vector<std::string> names;
    DIR* const folder = ::opendir(utf8_folder.c_str());
    if (folder == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Asked of the entry itself where the system does not say: a link
        // to a file counts as a file, as the open that follows takes it.
        struct stat status {};
        if (::fstatat(::dirfd(folder), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode)) {
            continue;
        }
        names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

int hold_folder(const char* utf8_folder, const char*) {
    const int folder = ::open(utf8_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return no_handle;
    }
    while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(folder);
            errno = error;
            return no_handle;
        }
    }
    return folder;
}

void release_folder(int handle) { ::close(handle); }

namespace {

file_identity identity_from(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
}

}  // namespace

file_identity identity_of(int handle) {
    struct stat status {};
    return ::fstat(handle, &status) == 0 ? identity_from(status) : file_identity{};
}

file_identity identity_of_named(const char* utf8_name, bool through_links) {
    struct stat status {};
    const int result = through_links ? ::stat(utf8_name, &status) : ::lstat(utf8_name, &status);
    return result == 0 ? identity_from(status) : file_identity{};
}

}  // namespace strovane::system_file
