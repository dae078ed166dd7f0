#include "compare/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "compare/file_arguments.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

namespace fs = std::filesystem;

// Whether the regular file under `name` starts with `start`. Opened without
// waiting and checked on the open handle, so that nothing swapped in after
// the name was looked at (a FIFO, a device) is waited on or read.
bool starts_with(const std::string& name, const std::string& start) {
    const int handle = system_file::open_named_for_reading(name.c_str());
    if (handle == system_file::no_handle) {
        return false;
    }
    std::string read(start.size(), '\0');
    const std::int64_t got = system_file::read_up_to(handle, read.data(), static_cast<std::int64_t>(read.size()));
    system_file::close(handle);
    return got == static_cast<std::int64_t>(start.size()) && read == start;
}

std::string system_reason(int error) { return std::strerror(error); }

// An interrupt between the new file's creation and its move takes it away:
// nothing half done stays beside the target.
void remove_on_interrupt(void* name) noexcept { system_file::remove_named(static_cast<const char*>(name)); }

// The longest run of taken names ".new", ".new2", ... tried before giving up.
constexpr int most_new_names = 1000;

}  // namespace

std::string output_target_refusal(const std::string& target, const std::string& start, const std::string& kind) {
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
    if (!starts_with(target, start)) {
        return "is not a " + kind + " of strovane-compare";
    }
    return "";
}

bool write_output(const std::string& target, const std::string& text, std::string& why) {
    // A page replaced keeps who may read it (0600, 0444).
    const int permissions = system_file::permissions_of(target.c_str());
    std::string fresh;
    int handle = system_file::no_handle;
    int error = EEXIST;
    {
        // An interrupt waits until the new file and the call that takes it
        // away are both there: none falls between them.
        const interrupts_held held;
        for (int copy = 1; copy <= most_new_names && handle == system_file::no_handle && error == EEXIST; ++copy) {
            fresh = target + ".new" + (copy > 1 ? std::to_string(copy) : "");
            // Created exclusively, never through a link: a name someone
            // else placed there is passed over, never written.
            handle = system_file::create_new_named(fresh.c_str(), permissions);
            error = errno;
        }
        if (handle != system_file::no_handle) {
            call_before_interrupted_end(remove_on_interrupt, fresh.data());
        }
    }
    if (handle == system_file::no_handle) {
        why = "cannot be written (" + system_reason(error) + ")";
        return false;
    }
    // The move goes by name: in a folder others may write to, the new
    // file's name may have been taken from it and given to something else
    // meanwhile. What is moved, and what is then in place, is checked to be
    // the file written, which stays open till then so that no other file
    // can be given its number.
    const system_file::file_identity made = system_file::identity_of(handle);
    bool moved = false;
    if (!system_file::write_all(handle, text.data(), static_cast<std::int64_t>(text.size()))) {
        why = "cannot be written (" + system_reason(errno) + ")";
    } else {
        std::error_code rename_error;
        const bool still_ours = made == system_file::identity_of_named(fresh.c_str());
        if (still_ours) {
            fs::rename(file_path(fresh), file_path(target), rename_error);
        }
        moved = still_ours && !rename_error && made == system_file::identity_of_named(target.c_str());
        // A move that failed on a name still the file written failed for
        // the system's reason; otherwise the name was taken from it.
        if (!moved) {
            why = rename_error && made == system_file::identity_of_named(fresh.c_str())
                      ? "cannot be put in place (" + rename_error.message() + ")"
                      : "was not written: another program took the new file's name before it was in place";
        }
    }
    // Only a name that is still the file written is taken away.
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
