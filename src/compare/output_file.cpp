#include "compare/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "compare/file_arguments.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

namespace fs = std::filesystem;

// The largest output read to tell whether it is the program's own; a
// larger file is not one.
constexpr std::int64_t largest_output = std::int64_t{1} << 30;

// The content of the regular file under `name`, and which file was read, in
// `read`; false where it cannot be read whole. Opened without waiting and
// checked on the open handle, so that nothing swapped in after the name was
// looked at (a FIFO, a device) is waited on or read.
bool content_of(const std::string& name, std::string& content, system_file::file_identity& read) {
    const int handle = system_file::open_named_for_reading(name.c_str());
    if (handle == system_file::no_handle) {
        return false;
    }
    read = system_file::identity_of(handle);
    const std::int64_t size = system_file::size_of(handle);
    bool whole = size >= 0 && size <= largest_output;
    if (whole) {
        content.assign(static_cast<std::size_t>(size), '\0');
        whole = system_file::read_up_to(handle, content.data(), size) == size;
    }
    system_file::close(handle);
    return whole;
}

std::string system_reason(int error) { return std::strerror(error); }

// An interrupt between the new file's creation and its move takes it away:
// nothing half done stays beside the target.
void remove_on_interrupt(void* name) noexcept { system_file::remove_named(static_cast<const char*>(name)); }

// The longest run of taken names ".new", ".new2", ... tried before giving up.
constexpr int most_new_names = 1000;

// The longest file name (the last part of a path) the systems take, in
// bytes on POSIX systems; Windows counts UTF-16 units, never more.
constexpr std::size_t longest_file_name = 255;

// Creates a new file under the first free name of `target` with `suffix`,
// `suffix` 2, ...; its handle, with the name in `name`, or no_handle with
// errno.
int create_beside(const std::string& target, const std::string& suffix, int permissions, std::string& name) {
    int handle = system_file::no_handle;
    errno = EEXIST;
    for (int copy = 1; copy <= most_new_names && handle == system_file::no_handle && errno == EEXIST; ++copy) {
        name = name_beside(target, suffix + (copy > 1 ? std::to_string(copy) : ""));
        // Created exclusively, never through a link: a name someone else
        // placed there is passed over, never written.
        handle = system_file::create_new_named(name.c_str(), permissions);
    }
    return handle;
}

// Moves the file under `from` to the first free name of `target` with
// `suffix`, `suffix` 2, ...; the name it took, or "" with errno.
std::string move_beside(const std::string& from, const std::string& target, const std::string& suffix) {
    errno = EEXIST;
    for (int copy = 1; copy <= most_new_names && errno == EEXIST; ++copy) {
        std::string name = name_beside(target, suffix + (copy > 1 ? std::to_string(copy) : ""));
        if (system_file::move_without_replacing(from.c_str(), name.c_str()) == 0) {
            return name;
        }
    }
    return "";
}

// Puts the file `made`, under `fresh`, in `target`'s place: where nothing
// was there (`checked` unknown) only while the name is still free; where an
// earlier output was, only while that output is still the file checked,
// moved aside first and removed once the new one is in place. "" when it
// is in place, otherwise why not; every file not the program's own stays
// as it was found.
std::string put_in_place(const std::string& fresh, const system_file::file_identity& made, const std::string& target,
                         const system_file::file_identity& checked) {
    std::string aside;
    if (checked.known) {
        aside = move_beside(target, target, ".old");
        if (aside.empty()) {
            return errno == ENOENT ? "was taken away by another program after it was checked; nothing was written"
                                   : "cannot be moved aside (" + system_reason(errno) + ")";
        }
    }
    // What was moved aside goes back under the target's name where that is
    // still free; otherwise where it is now is said.
    const auto put_back = [&]() -> std::string {
        if (aside.empty() || system_file::move_without_replacing(aside.c_str(), target.c_str()) == 0) {
            return "";
        }
        return "; the file that was there is now " + terminal_safe(aside, shown_name_bytes);
    };
    if (checked.known && !(system_file::identity_of_named(aside.c_str()) == checked)) {
        return "was changed by another program after it was checked; it is left as it is" + put_back();
    }
    if (!(system_file::identity_of_named(fresh.c_str()) == made)) {
        return "was not written: another program took the new file's name before it was in place" + put_back();
    }
    if (system_file::move_without_replacing(fresh.c_str(), target.c_str()) != 0) {
        const int error = errno;
        // A move that failed on a name that is no longer the file written
        // failed because the name was taken from it.
        if (error != EEXIST && !(system_file::identity_of_named(fresh.c_str()) == made)) {
            return "was not written: another program took the new file's name before it was in place" + put_back();
        }
        return (error == EEXIST ? "was made by another program meanwhile; it is left as it is"
                                : "cannot be put in place (" + system_reason(error) + ")") +
               put_back();
    }
    // The new file's name may have been given to another file between the
    // check and the move: what is now in place must be the file written.
    if (!(system_file::identity_of_named(target.c_str()) == made)) {
        return "was not written: another program took the new file's name before it was in place" +
               std::string(aside.empty() ? ""
                                         : "; the earlier output is kept as " + terminal_safe(aside, shown_name_bytes));
    }
    if (!aside.empty() && system_file::identity_of_named(aside.c_str()) == checked) {
        system_file::remove_named(aside.c_str());
    }
    return "";
}

}  // namespace

std::string name_beside(const std::string& target, const std::string& suffix) {
    const std::size_t slash = target.find_last_of(std::string("/") + system_file::path_separator);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t room = longest_file_name - suffix.size();
    if (target.size() - start <= room) {
        return target + suffix;
    }
    return target.substr(0, start + whole_characters(target.data() + start, room)) + suffix;
}

std::string output_target_refusal(const std::string& target, bool (*is_own)(const std::string& content),
                                  const std::string& kind, system_file::file_identity& checked) {
    checked = {};
    if (system_file::names_a_device(target.c_str())) {
        return "names a device";
    }
    const fs::path file = file_path(target);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found) {
        return "";
    }
    if (error) {
        return "cannot be examined (" + error.message() + ")";
    }
    if (status.type() == fs::file_type::symlink) {
        return "is a link; a " + kind + " is never written through one";
    }
    if (status.type() != fs::file_type::regular) {
        return "is not a regular file";
    }
    if (fs::hard_link_count(file, error) > 1) {
        return "has another name too (a hard link)";
    }
    system_file::file_identity read;
    std::string content;
    if (!content_of(target, content, read) || !read.known || !is_own(content)) {
        return "is not a " + kind + " of strovane-compare (one changed since it was written, or written by an " +
               "earlier version, is kept as yours); to write the " + kind + ", remove the file or name another";
    }
    checked = read;
    return "";
}

bool write_output(const std::string& target, const system_file::file_identity& checked, const std::string& text,
                  std::string& why) {
    // A page replaced keeps who may read it (0600, 0444).
    const int permissions = system_file::permissions_of(target.c_str());
    std::string fresh;
    int handle = system_file::no_handle;
    {
        // An interrupt waits until the new file and the call that takes it
        // away are both there: none falls between them.
        const interrupts_held held;
        handle = create_beside(target, ".new", permissions, fresh);
        if (handle != system_file::no_handle) {
            call_before_interrupted_end(remove_on_interrupt, fresh.data());
        }
    }
    if (handle == system_file::no_handle) {
        why = "cannot be written (" + system_reason(errno) + ")";
        return false;
    }
    // The moves go by name: in a folder others may write to, a name may be
    // taken and given to something else meanwhile. What is moved is checked
    // to be the file meant, and the new file stays open till then so that
    // no other file can be given its number.
    const system_file::file_identity made = system_file::identity_of(handle);
    bool moved = false;
    if (!system_file::write_all(handle, text.data(), static_cast<std::int64_t>(text.size()))) {
        why = "cannot be written (" + system_reason(errno) + ")";
    } else {
        // No interrupt between the moves of an earlier output aside and of
        // the new file into its place: it would leave the name empty. A
        // single move needs no hold: an interrupt before it takes the new
        // file away.
        std::optional<interrupts_held> held;
        if (checked.known) {
            held.emplace();
        }
        why = put_in_place(fresh, made, target, checked);
        moved = why.empty();
        // Only a name that is still the file written is taken away.
        if (!moved && made == system_file::identity_of_named(fresh.c_str())) {
            system_file::remove_named(fresh.c_str());
        }
        call_before_interrupted_end(nullptr, nullptr);
    }
    if (!moved && made == system_file::identity_of_named(fresh.c_str())) {
        system_file::remove_named(fresh.c_str());
    }
    if (system_file::close(handle) != 0 && moved) {
        why = "may be incomplete (" + system_reason(errno) + ")";
        moved = false;
    }
    call_before_interrupted_end(nullptr, nullptr);
    return moved;
}

}  // namespace strovane::compare
