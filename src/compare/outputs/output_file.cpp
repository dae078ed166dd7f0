#include "compare/outputs/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "compare/reading/file_arguments.hpp"
#include "compare/renderers/output_seal.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

namespace fs = std::filesystem;

// As much of a file as tells whether it starts as an output of a kind.
constexpr std::int64_t start_bytes = 4096;

// Reads up to `size` bytes of the open file `handle` into `content`; "" or
// why they could not be read.
std::string read_into(int handle, std::int64_t size, std::string& content) {
    content.assign(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = system_file::read_up_to(handle, content.data(), size);
    if (got < 0) {
        return "cannot be read (" + std::string(std::strerror(errno)) + ")";
    }
    content.resize(static_cast<std::size_t>(got));
    return "";
}

// Why the file open as `handle`, whose first bytes are `content`, is not an
// output of `own`'s kind, "" where it is one; its digest into `found`.
std::string own_output_reason(int handle, const own_output_test& own, const std::string& not_of_kind,
                              checked_output& found, int size_error, std::string& content) {
    const bool starts_as_kind = content.compare(0, std::string_view(own.start).size(), own.start) == 0;
    if (found.size < 0) {
        return "cannot be examined: its size cannot be told (" + std::string(std::strerror(size_error)) + ")";
    }
    if (!found.identity.known) {
        return "cannot be examined";
    }
    if (!starts_as_kind) {
        return not_of_kind;
    }
    if (found.size > largest_output) {
        return "is larger than any output strovane-compare writes";
    }
    if (system_file::seek(handle, 0, system_file::origin::beginning) != 0) {
        return "cannot be read (" + std::string(std::strerror(errno)) + ")";
    }
    if (std::string why = read_into(handle, found.size, content); !why.empty()) {
        return why;
    }
    if (!own.is_own(content)) {
        return not_of_kind;
    }
    found.digest = content_digest(content);
    return "";
}

// Why the regular file under `name` is not an output of the kind `own`
// tells, "" where it is one; what it is in `found`. Opened without waiting
// and checked on the open handle, so that nothing swapped in after the
// name was looked at (a FIFO, a device) is waited on or read; a file that
// does not start as the kind does, or is larger than any output, is not
// read further.
std::string not_own_output(const std::string& name, const own_output_test& own, const std::string& kind,
                           checked_output& found) {
    const int handle = system_file::open_named_for_reading(name.c_str());
    if (handle == system_file::no_handle) {
        return "cannot be read (" + std::string(std::strerror(errno)) + ")";
    }
    found.identity = system_file::identity_of(handle);
    found.size = system_file::size_of(handle);
    const int size_error = found.size < 0 ? errno : 0;
    found.modified = system_file::modified_of(handle);
    const std::string not_of_kind = "is not a " + kind + " of strovane-compare (one changed since it was written, " +
                                    "or written by an earlier version, is kept as yours); to write the " + kind +
                                    ", remove the file or name another";
    std::string content;
    std::string why = read_into(handle, start_bytes, content);
    if (why.empty()) {
        why = own_output_reason(handle, own, not_of_kind, found, size_error, content);
    }
    system_file::close(handle);
    return why;
}

// Whether the file under `name` is still the output that was checked: the
// same file, size and modification time, and the same content, so that an
// edit saved into the same file is seen even where it kept the size.
bool still_as_checked(const std::string& name, const checked_output& checked) {
    const int handle = system_file::open_named_for_reading(name.c_str());
    if (handle == system_file::no_handle) {
        return false;
    }
    std::string content;
    const bool same =
        system_file::identity_of(handle) == checked.identity && system_file::size_of(handle) == checked.size &&
        system_file::modified_of(handle) == checked.modified && checked.size <= largest_output &&
        read_into(handle, checked.size, content).empty() && static_cast<std::int64_t>(content.size()) == checked.size &&
        content_digest(content) == checked.digest;
    system_file::close(handle);
    return same;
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

constexpr const char* name_taken_from_new_file =
    "was not written: another program took the new file's name before it was in place";

// Where the new output goes when the target's name is not to be had (a
// file changed or made under it meanwhile): the first free numbered name
// beside it, told after the reason.
std::string kept_beside(const std::string& fresh, const system_file::file_identity& made, const std::string& target) {
    if (!(system_file::identity_of_named(fresh.c_str()) == made)) {
        return "; " + std::string(name_taken_from_new_file);
    }
    errno = EEXIST;
    for (int number = 2; number <= most_new_names && errno == EEXIST; ++number) {
        const std::string name = numbered_name(target, number);
        if (system_file::move_without_replacing(fresh.c_str(), name.c_str()) == 0) {
            return "; the new output is " + terminal_safe(name, shown_name_bytes);
        }
    }
    return "; the new output could not be put beside it (" + system_reason(errno) + ")";
}

constexpr const char* changed_after_check = "was changed by another program after it was checked; it is left as it is";

// Puts the new file `made`, under `fresh`, in place of the earlier output
// `checked` in one exchange of the two names: the target's name holds one
// of them at every instant. What was exchanged out is checked then, and
// swapped back where it is not the output checked. ENOSYS in `errno`, and
// nothing moved, where the file system has no exchange.
std::optional<std::string> exchange_in_place(const std::string& fresh, const system_file::file_identity& made,
                                             const std::string& target, const checked_output& checked) {
    if (system_file::swap_names(fresh.c_str(), target.c_str()) != 0) {
        if (errno == ENOSYS) {
            return std::nullopt;
        }
        return errno == ENOENT ? "was taken away by another program after it was checked; nothing was written"
                               : "cannot be replaced (" + system_reason(errno) + ")";
    }
    // `fresh` names what stood under the target now.
    const bool new_in_place = system_file::identity_of_named(target.c_str()) == made;
    if (new_in_place && still_as_checked(fresh, checked)) {
        if (system_file::identity_of_named(fresh.c_str()) == checked.identity) {
            system_file::remove_named(fresh.c_str());
        }
        return "";
    }
    if (system_file::swap_names(fresh.c_str(), target.c_str()) != 0) {
        return (new_in_place ? std::string(changed_after_check) : std::string(name_taken_from_new_file)) +
               "; it could not be put back, and is now " + terminal_safe(fresh, shown_name_bytes);
    }
    if (!new_in_place) {
        return name_taken_from_new_file;
    }
    return changed_after_check + kept_beside(fresh, made, target);
}

// Puts the file `made`, under `fresh`, in `target`'s place: where nothing
// was there (`checked` unknown) only while the name is still free; where an
// earlier output was, only while that output is still as it was checked,
// exchanged for it where the file system can, otherwise moved aside first
// and removed once the new one is in place. "" when it is in place,
// otherwise why not and where the new output went; every file not the
// program's own stays as it was found, under its name.
std::string put_in_place(const std::string& fresh, const system_file::file_identity& made, const std::string& target,
                         const checked_output& checked, replacement_steps steps) {
    if (checked.identity.known && steps == replacement_steps::exchange_where_offered) {
        if (std::optional<std::string> exchanged = exchange_in_place(fresh, made, target, checked)) {
            return *exchanged;
        }
    }
    std::string aside;
    if (checked.identity.known) {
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
    if (checked.identity.known && !still_as_checked(aside, checked)) {
        const std::string back = put_back();
        return changed_after_check + back + kept_beside(fresh, made, target);
    }
    if (!(system_file::identity_of_named(fresh.c_str()) == made)) {
        return name_taken_from_new_file + put_back();
    }
    if (system_file::move_without_replacing(fresh.c_str(), target.c_str()) != 0) {
        const int error = errno;
        // A move that failed on a name that is no longer the file written
        // failed because the name was taken from it.
        if (error != EEXIST && !(system_file::identity_of_named(fresh.c_str()) == made)) {
            return name_taken_from_new_file + put_back();
        }
        if (error == EEXIST) {
            const std::string back = put_back();
            return "was made by another program meanwhile; it is left as it is" + back +
                   kept_beside(fresh, made, target);
        }
        return "cannot be put in place (" + system_reason(error) + ")" + put_back();
    }
    // The new file's name may have been given to another file between the
    // check and the move: what is now in place must be the file written.
    if (!(system_file::identity_of_named(target.c_str()) == made)) {
        return name_taken_from_new_file +
               std::string(aside.empty() ? ""
                                         : "; the earlier output is kept as " + terminal_safe(aside, shown_name_bytes));
    }
    if (!aside.empty() && system_file::identity_of_named(aside.c_str()) == checked.identity) {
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

std::string numbered_name(const std::string& target, int number) {
    const std::size_t slash = target.find_last_of(std::string("/") + system_file::path_separator);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // An extension is a short last part after a dot that does not start the
    // name (".bashrc" has none).
    constexpr std::size_t longest_extension = 16;
    const std::size_t dot = target.rfind('.');
    const bool extension = dot != std::string::npos && dot > start && target.size() - dot <= longest_extension;
    const std::string stem = extension ? target.substr(0, dot) : target;
    return name_beside(stem, " (" + std::to_string(number) + ")" + (extension ? target.substr(dot) : ""));
}

std::vector<std::string> leftovers_beside(const std::string& target) {
    std::vector<std::string> found;
    for (const char* suffix : {".new", ".old"}) {
        const std::string name = name_beside(target, suffix);
        std::error_code error;
        if (fs::symlink_status(file_path(name), error).type() != fs::file_type::not_found && !error) {
            found.push_back(name);
        }
    }
    return found;
}

std::string output_target_refusal(const std::string& target, const own_output_test& own, const std::string& kind,
                                  checked_output& checked) {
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
    checked_output found;
    std::string why = not_own_output(target, own, kind, found);
    if (why.empty()) {
        checked = found;
    }
    return why;
}

bool write_output(const std::string& target, const checked_output& checked, const std::string& text, std::string& why,
                  replacement_steps steps) {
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
        // the new file into its place (it would leave the name empty), nor
        // after an exchange, where the new file's name holds the earlier
        // output. A single move needs no hold: an interrupt before it takes
        // the new file away.
        std::optional<interrupts_held> held;
        if (checked.identity.known) {
            held.emplace();
        }
        why = put_in_place(fresh, made, target, checked, steps);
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
