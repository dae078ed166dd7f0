#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The calls of the measured loops, inline, from the folder of the platform
// being built.
#include "system_calls.hpp"

namespace strovane {

// The operating system's own file calls, binary and without any sharing
// restriction (other handles may read, write or open the file meanwhile).
// Each returns what the system returned and leaves its reason in errno.
namespace system_file {

inline constexpr int no_handle = -1;

// Stands in for errno when a name holds something that is not a regular file
// (a FIFO, a device, a socket); a directory gives EISDIR.
inline constexpr int not_regular_file = -2;

// What an open accepts under the name. The opens never follow a symbolic
// link (on Windows, a reparse point that leads to another name) and never
// wait (on a FIFO, say); with `regular_only`, anything but a regular file is
// closed again and the open fails. The file-handling rounds move no data and
// take `any_kind`, which spares their timed loop the check.
enum class file_kind { regular_only, any_kind };

// Whether a Windows reparse point leads to another name: a symbolic link, a
// junction, a WSL link (the tag's name-surrogate bit). Any other reparse point
// (a cloud file's placeholder, a deduplicated file) is the file itself.
// `attributes` and `reparse_tag` as the system gives them.
bool reparse_point_is_link(std::uint32_t attributes, std::uint32_t reparse_tag);

// What an open for writing does with the file that it found under a taken
// name, opened on the name itself (a link there has been refused already).
enum class taken_name_use {
    empty_it,     // a regular file of the program's own: it is written again
    replace_it,   // a file that has another name too: this name goes to a new file
    refuse_kind,  // a directory, FIFO or device: never written to
};
taken_name_use use_of_taken_name(bool regular_file, std::uint64_t names);

// Opens a scratch file for writing, empty, and only ever a file of the
// program's own: a new one where the name is free; the file under the name,
// emptied, where that file has no other name; otherwise (a hard link to a
// file elsewhere) the name is removed and a new file made under it, so that
// the other name's file keeps every byte.
//
// The exclusive create is the whole open where nothing stands under the
// name, as in every file-handling round; a name already taken goes the
// longer way, out of line (`open_taken`).
int open_taken(const char* file_name, file_kind kind);
inline int open_for_writing(const char* file_name, file_kind kind = file_kind::regular_only) {
    const int handle = create_new_call(file_name);
    if (handle != no_handle || errno != EEXIST) [[likely]] {
        return handle;
    }
    return open_taken(file_name, kind);
}
// `handle` where it is a regular file or `kind` takes any; otherwise closed,
// with EISDIR or not_regular_file in errno, and no_handle.
int checked(int handle, file_kind kind);
// A regular file for reading, opened on the name itself: a link under the
// name fails with ELOOP, anything but a regular file as `checked` says.
int open_regular_for_reading(const char* file_name);
inline int open_for_reading(const char* file_name, file_kind kind = file_kind::regular_only) {
    return kind == file_kind::any_kind ? open_for_reading_call(file_name) : open_regular_for_reading(file_name);
}
// The results file: always a new regular file, in text mode (Windows writes
// each newline as CR LF); fails with EEXIST where anything stands under the
// name, which is left as it is.
int create_text_for_writing(const char* file_name);

// Files named by UTF-8 text in any script (strovane-compare's inputs and
// outputs): wide names on Windows, the same bytes elsewhere.
//
// A new binary file, created exclusively and never through a link or
// reparse point: EEXIST where anything stands under the name, which is left
// as it is. Its POSIX mode bits are `permissions` where that is not
// negative (Windows has none to set), otherwise the usual ones.
int create_new_named(const char* utf8_name, int permissions);
// Opens a regular file for reading without ever waiting (a FIFO under the
// name) and closes anything else again, as open_for_reading does; a link
// is followed, since reading through one harms nothing.
int open_named_for_reading(const char* utf8_name);
// The open file's size in bytes, or -1.
std::int64_t size_of(int handle);
// Hands what was written to the file down to its disk before it returns,
// so that a power cut after it loses none of it: 0, or -1 with errno.
int sync_to_disk(int handle);
// Hands the folder's entries to the disk, so that a file just made there
// keeps its name through a power cut: 0, or -1 with errno. On Windows, whose
// file systems keep a folder's entries in their journal, nothing to do.
int sync_folder(const char* utf8_folder);
// When the open file's content last changed, in the system's own unit
// (nanoseconds, or 100 ns on Windows); -1 where it cannot be told.
std::int64_t modified_of(int handle);
// The POSIX mode bits of the regular file under the name (not through a
// link); -1 where there is none or the system has no such bits.
int permissions_of(const char* utf8_name);
// Whether the folder under the name is one this process may make files in:
// on POSIX its permissions, as far as the system tells them before a try;
// on Windows, whose permissions are lists no attribute tells, a file made
// there new and gone as it closes.
bool may_write_in(const char* utf8_folder);
// The one absolute name of an existing file or folder, in UTF-8: no "." or
// ".." part, every link on the way resolved (as the system resolves them
// when it opens the name), on Windows with its drive or server and in the
// plain form where it is short enough. "" with errno where the name leads
// nowhere.
std::string canonical_path(const char* utf8_name);
// Which file a handle or a name stands for: its device (volume) and its
// number there (inode, file index); `known` false where the system cannot
// tell. A name is looked at as it is, not through a link, unless
// `through_links`.
struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool known = false;

    bool operator==(const file_identity& other) const {
        return known && other.known && device == other.device && index == other.index;
    }
};
file_identity identity_of(int handle);
file_identity identity_of_named(const char* utf8_name, bool through_links = false);

// The name in the form the system takes at any length: on Windows a name
// of 248 characters or more, which the plain calls refuse or cut, as a
// whole "\\?\" path (made absolute and normalised first, since such a
// path is taken as it stands); elsewhere the name as it is.
std::string long_name_form(const std::string& utf8_name);

// The names of the entries of a folder that are not folders themselves, in
// UTF-8, in the order the system gives them; empty where the folder cannot
// be read. A folder of any path length.
std::vector<std::string> file_names_in(const std::string& utf8_folder);

// Holds the folder for this process alone among those that hold it this
// way, until `release_folder` or the process's end, however it ends: on
// POSIX a lock on the folder itself, which makes nothing in it; on Windows
// the file `lock_name` in it, open for this process alone and deleted as it
// closes (a file of that name made by another program is held as it is,
// never deleted). A handle, or no_handle with errno: EWOULDBLOCK where
// another process holds the folder; anything else where the system or the
// file system has no such lock.
int hold_folder(const char* utf8_folder, const char* lock_name);
void release_folder(int handle);

// `name` in `folder`: the two joined by the path separator, unless the
// folder already ends with one (either one, on Windows).
std::string path_in(const std::string& folder, const std::string& name);

// Whether the name stands for a device whatever folder it is in: Windows'
// reserved names (NUL, CON, COM1, aux.txt on older systems). On POSIX a
// device is a file of its own kind, which the opens refuse.
bool names_a_device(const char* utf8_name);

// Gives the file under `utf8_from` the name `utf8_to` in the same folder,
// only where nothing stands under `utf8_to`: otherwise EEXIST, and both
// names stay as they were. Never replaces anything, even when another
// program makes a file under `utf8_to` at the same moment.
int move_without_replacing(const char* utf8_from, const char* utf8_to);

// Exchanges the files under two names in the same folder in one step, so
// that each name holds one of the two files at every instant. ENOSYS where
// the system or the file system has no such step (Windows, whose
// ReplaceFileW moves in two steps and may leave the replaced file under
// the backup name alone; some network file systems), and nothing moved.
int swap_names(const char* utf8_first, const char* utf8_second);

// Deletes a file by UTF-8 name; on POSIX safe in a signal handler.
int remove_named(const char* utf8_name);

// One call moves at most this much; larger requests take more calls.
inline constexpr std::int64_t largest_request = std::int64_t{1} << 30;

// The cold path of write_some after a failed call: calls again while the
// system says a signal interrupted it; -1 with errno otherwise.
std::int64_t write_after_failure(int handle, const char* data, std::int64_t size);

// One write call; what it took, or -1 with errno.
inline std::int64_t write_some(int handle, const char* data, std::int64_t size) {
    const std::int64_t request = size < largest_request ? size : largest_request;
    const std::int64_t written = write_call(handle, data, request);
    if (written < 0) [[unlikely]] {
        return write_after_failure(handle, data, request);
    }
    return written;
}
// Hands all `size` bytes to the system, in as many write calls as it takes;
// false, with errno, when it refuses (EIO when it takes nothing).
inline bool write_all(int handle, const char* data, std::int64_t size) {
    while (size > 0) {
        const std::int64_t written = write_some(handle, data, size);
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The cold path of read_some after a failed call, as write's.
std::int64_t read_after_failure(int handle, char* data, std::int64_t size);

// One read call; what it gave (0 at the end of the file), or -1 with errno.
inline std::int64_t read_some(int handle, char* data, std::int64_t size) {
    const std::int64_t request = size < largest_request ? size : largest_request;
    const std::int64_t got = read_call(handle, data, request);
    if (got < 0) [[unlikely]] {
        return read_after_failure(handle, data, request);
    }
    return got;
}
// Reads until `size` bytes are in or the file ends; how many came, or -1
// with errno where a read fails: a failed read is no end of the file.
inline std::int64_t read_up_to(int handle, char* data, std::int64_t size) {
    std::int64_t got = 0;
    while (got < size) {
        const std::int64_t part = read_some(handle, data + got, size - got);
        if (part < 0) {
            return -1;
        }
        if (part == 0) {
            break;
        }
        got += part;
    }
    return got;
}

enum class origin { beginning, current, end };
// The new position, or -1 with errno.
inline std::int64_t seek(int handle, std::int64_t offset, origin from) {
    return seek_call(handle, offset,
                     from == origin::beginning ? SEEK_SET
                     : from == origin::current ? SEEK_CUR
                                               : SEEK_END);
}

inline int close(int handle) { return close_call(handle); }

// Deletes a file by name; a directory of that name is left alone.
inline int remove(const char* file_name) { return remove_call(file_name); }

inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// The separator between a directory and a file name in a path shown to
// people.
#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif
bool is_terminal(int handle);

}  // namespace system_file
}  // namespace strovane
