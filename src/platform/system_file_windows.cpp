#include "platform/system_file.hpp"

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "wide_text.hpp"

namespace strovane::system_file {
// A handle the C runtime opened is checked for its kind here; whether its
// name was a link is told at the open (`open_on_name`), since a handle opened
// through a link shows the file it leads to. A name that is a device (NUL,
// CON) or a pipe is refused, as on POSIX.
int checked(int handle, file_kind kind) {
    if (handle == no_handle || kind == file_kind::any_kind) {
        return handle;
    }
    struct _stat64 status {};
    if (_fstat64(handle, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        const int error = (status.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : not_regular_file;
        _close(handle);
        errno = error;
        return no_handle;
    }
    return handle;
}

namespace {

// How many names the file has (NTFS hard links); 0 when it cannot be told.
unsigned long link_count(int handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    const auto file = system_handle_of(handle);
    if (file == INVALID_HANDLE_VALUE || GetFileInformationByHandle(file, &information) == 0) {
        return 0;
    }
    return information.nNumberOfLinks;
}

// Closes `handle` after a call on it failed, keeping that call's errno.
int close_after_failure(int handle) {
    const int error = errno;
    _close(handle);
    errno = error;
    return no_handle;
}

int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_CANT_RESOLVE_FILENAME:
            return ELOOP;
        default:
            return EIO;
    }
}

file_identity identity_from(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (file == INVALID_HANDLE_VALUE || GetFileInformationByHandle(file, &information) == 0) {
        return {};
    }
    return {information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow, true};
}

// The C runtime's "no sharing restriction" (_SH_DENYNO).
constexpr DWORD shared_with_all = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Opens what stands under the name itself, never what a link there leads
// to: a symbolic link or junction fails with ELOOP and is left as it is. Any
// other reparse point (a cloud file's placeholder) is the file itself and is
// opened again as usual, provided it is still the same file. A C runtime
// handle with `mode`'s access, or no_handle with errno; `regular` tells
// whether it is a regular file. The attributes asked for the link check
// tell that too, so the open takes no more calls than the C runtime's open
// and its _fstat64 took (timed opens go this way).
int open_on_name(const char* file_name, DWORD access, int mode, bool& regular) {
    HANDLE file =
        CreateFileA(file_name, access, shared_with_all, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return no_handle;
    }
    // A device (NUL) has no such information and is no reparse point.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool tagged = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) != 0;
    if (tagged && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const file_identity seen = identity_from(file);
        CloseHandle(file);
        if (reparse_point_is_link(tag.FileAttributes, tag.ReparseTag)) {
            errno = ELOOP;
            return no_handle;
        }
        file = CreateFileA(file_name, access, shared_with_all, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            errno = errno_of(GetLastError());
            return no_handle;
        }
        if (!(identity_from(file) == seen)) {
            CloseHandle(file);
            errno = ELOOP;
            return no_handle;
        }
    }
    regular = tagged && (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && GetFileType(file) == FILE_TYPE_DISK;
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), mode);
    if (handle == no_handle) {
        CloseHandle(file);
        errno = EMFILE;
    }
    return handle;
}

}  // namespace

// As on POSIX: a file of the program's own under the name is emptied; a file
// with another name too keeps its bytes, and this name is taken for a new
// file; a link is refused, never written through; anything else but a
// regular file is left to `checked`.
int open_taken(const char* file_name, file_kind kind) {
    bool regular = false;
    const int handle = open_on_name(file_name, GENERIC_WRITE, _O_WRONLY | _O_BINARY, regular);
    if (handle == no_handle) {
        return handle;
    }
    // Where the attributes could not tell (a file system without them), the
    // C runtime's look at the handle does.
    if (!regular) {
        struct _stat64 status {};
        regular = _fstat64(handle, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
    }
    switch (use_of_taken_name(regular, link_count(handle))) {
        case taken_name_use::empty_it:
            return _chsize_s(handle, 0) == 0 ? handle : close_after_failure(handle);
        case taken_name_use::replace_it:
            _close(handle);
            return std::remove(file_name) == 0 ? create_new_call(file_name) : no_handle;
        case taken_name_use::refuse_kind:
            break;
    }
    return checked(handle, kind);
}

int open_regular_for_reading(const char* file_name) {
    bool regular = false;
    const int handle = open_on_name(file_name, GENERIC_READ, _O_RDONLY | _O_BINARY, regular);
    return handle == no_handle || regular ? handle : checked(handle, file_kind::regular_only);
}

int create_text_for_writing(const char* file_name) { return create_new_in_mode(file_name, _O_TEXT); }

bool is_terminal(int handle) { return _isatty(handle) != 0; }

namespace {

// Below this many characters a name needs no "\\?\" form (MAX_PATH less
// room for a file name in a folder).
constexpr std::size_t longest_plain_name = 247;

std::wstring plain_wide_name(const char* utf8_name) { return wide_of(utf8_name); }

std::wstring long_form(const std::wstring& name) {
    if (name.size() <= longest_plain_name || name.rfind(L"\\\\?\\", 0) == 0) {
        return name;
    }
    // GetFullPathNameW works on the text alone: it makes the name absolute,
    // turns '/' into '\\' and takes "." and ".." out, at any length.
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return name;
    }
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (written == 0 || written >= size) {
        return name;
    }
    full.resize(written);
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
    }
    return L"\\\\?\\" + full;
}

std::wstring wide_name(const char* utf8_name) { return long_form(plain_wide_name(utf8_name)); }

}  // namespace

int create_new_named(const char* utf8_name, int) {
    // CREATE_NEW fails on a reparse point under the name; sharing deletion
    // lets the file be moved into place while it is still open.
    const HANDLE file =
        CreateFileW(wide_name(utf8_name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return no_handle;
    }
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (handle == no_handle) {
        CloseHandle(file);
    }
    return handle;
}

int open_named_for_reading(const char* utf8_name) {
    int handle = no_handle;
    _wsopen_s(&handle, wide_name(utf8_name).c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return checked(handle, file_kind::regular_only);
}

std::int64_t size_of(int handle) {
    struct _stat64 status {};
    return _fstat64(handle, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
}

int sync_to_disk(int handle) {
    const HANDLE file = system_handle_of(handle);
    if (file == INVALID_HANDLE_VALUE || FlushFileBuffers(file) == 0) {
        errno = EIO;
        return -1;
    }
    return 0;
}

std::int64_t modified_of(int handle) {
    FILETIME written{};
    const HANDLE file = system_handle_of(handle);
    if (file == INVALID_HANDLE_VALUE || GetFileTime(file, nullptr, nullptr, &written) == 0) {
        return -1;
    }
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) |
                                     written.dwLowDateTime);
}

int permissions_of(const char*) { return -1; }

std::string long_name_form(const std::string& utf8_name) {
    const std::wstring wide = wide_name(utf8_name.c_str());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return utf8_name;
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

std::vector<std::string> file_names_in(const std::string& utf8_folder) {
    std::vector<std::string> names;
    std::wstring pattern = wide_name(utf8_folder.empty() ? "." : utf8_folder.c_str());
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        const int size = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            std::string name(static_cast<std::size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), size, nullptr, nullptr);
            name.resize(name.size() - 1);
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return names;
}

bool names_a_device(const char* utf8_name) {
    // The system makes a reserved name the device's own path, "\\.\NUL".
    wchar_t full[1024];
    const DWORD size = GetFullPathNameW(plain_wide_name(utf8_name).c_str(), 1024, full, nullptr);
    return size >= 4 && size < 1024 && full[0] == L'\\' && full[1] == L'\\' && full[2] == L'.' && full[3] == L'\\';
}

int remove_named(const char* utf8_name) { return _wremove(wide_name(utf8_name).c_str()); }

int move_without_replacing(const char* utf8_from, const char* utf8_to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
    if (MoveFileExW(wide_name(utf8_from).c_str(), wide_name(utf8_to).c_str(), 0) != 0) {
        return 0;
    }
    errno = errno_of(GetLastError());
    return -1;
}

// Windows has no exchange of two names: the callers move in two steps.
int swap_names(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}

file_identity identity_of(int handle) { return identity_from(system_handle_of(handle)); }

file_identity identity_of_named(const char* utf8_name, bool through_links) {
    // Asks nothing but the file's attributes, shares everything, and opens
    // a reparse point itself rather than what it leads to unless asked to.
    const HANDLE file =
        CreateFileW(wide_name(utf8_name).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | (through_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    const file_identity identity = identity_from(file);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return identity;
}

// A folder's read-only attribute does not keep files from being made in
// it; only a try would tell more, and this program writes nothing there.
int hold_folder(const char* utf8_folder, const char* lock_name) {
    std::string name = utf8_folder;
    if (!name.empty() && name.back() != '\\' && name.back() != '/') {
        name += '\\';
    }
    name += lock_name;
    const std::wstring wide = wide_name(name.c_str());
    // Made new, it is the program's own and goes as it closes. Where a file
    // stands under the name, another holder has it open for itself alone
    // (a sharing violation) or it is someone's file, held without a change.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        file =
            CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = error == ERROR_SHARING_VIOLATION ? EWOULDBLOCK : errno_of(error);
        return no_handle;
    }
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (handle == no_handle) {
        CloseHandle(file);
    }
    return handle;
}

void release_folder(int handle) { _close(handle); }

int sync_folder(const char*) { return 0; }

bool may_write_in(const char* utf8_folder) {
    const DWORD attributes = GetFileAttributesW(wide_name(utf8_folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    // A folder's permissions are an access list that no attribute tells (a
    // drive's root takes folders from a standard user but no files), so a
    // file is made: new, under a name of this process's own, hidden and
    // deleted as it closes, so that nothing stays and nothing is replaced.
    std::string name = utf8_folder;
    if (!name.empty() && name.back() != '\\' && name.back() != '/') {
        name += '\\';
    }
    name += "strovane-write-check-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    const HANDLE file = CreateFileW(wide_name(name.c_str()).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

std::string canonical_path(const char* utf8_name) {
    const HANDLE file = CreateFileW(wide_name(utf8_name).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return "";
    }
    const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, VOLUME_NAME_DOS);
    std::wstring full(size, L'\0');
    const DWORD written = size == 0 ? 0 : GetFinalPathNameByHandleW(file, full.data(), size, VOLUME_NAME_DOS);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (written == 0 || written >= size) {
        errno = errno_of(error);
        return "";
    }
    full.resize(written);
    // The system answers in the "\\?\" form; a name short enough is given
    // in the plain one people read, which every call here takes.
    if (full.size() - 4 <= longest_plain_name && full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        full = L"\\\\" + full.substr(8);
    } else if (full.size() - 4 <= longest_plain_name && full.rfind(L"\\\\?\\", 0) == 0) {
        full = full.substr(4);
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, full.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        errno = EILSEQ;
        return "";
    }
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, full.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

}  // namespace strovane::system_file
