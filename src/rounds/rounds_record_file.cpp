#include "rounds/rounds_record_file.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "compare/reading/rounds_record.hpp"
#include "platform/clock.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::rounds {

namespace {

// A file made new in `folder` under a name from this moment that nothing
// stands under (never over a file): its handle and name, or no handle
// with errno (EEXIST where a hundred names were taken).
int make_new(const std::string& folder, std::string& name) {
    const std::tm now = local_time(std::time(nullptr));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &now);
    for (int number = 1; number <= 100; ++number) {
        // Appended: GCC 12 warns falsely (-Wrestrict) on a literal put
        // before a temporary string.
        name = std::string("strovane-rounds-").append(stamp);
        if (number > 1) {
            name.append("-").append(std::to_string(number));
        }
        name.append(".txt");
        if (!folder.empty()) {
            name = system_file::path_in(folder, name);
        }
        const int handle = system_file::create_new_named(name.c_str(), 0644);
        if (handle != system_file::no_handle || errno != EEXIST) {
            return handle;
        }
    }
    errno = EEXIST;
    return system_file::no_handle;
}

std::string shown_folder(const std::string& folder) {
    return terminal_safe(folder.empty() ? std::string(".") : folder, shown_name_bytes);
}

}  // namespace

std::unique_ptr<rounds_record_file> rounds_record_file::create(const std::string& folder,
                                                               const std::vector<std::string>& set_ups,
                                                               std::ostream& errors) {
    std::string name;
    const int handle = make_new(folder, name);
    if (handle == system_file::no_handle) {
        errors << (errno == EEXIST ? "strovane-rounds: no free name for the rounds record in " + shown_folder(folder)
                                   : "strovane-rounds: the rounds record cannot be made in " + shown_folder(folder) +
                                         " (" + std::strerror(errno) + ")");
        return nullptr;
    }
    std::unique_ptr<rounds_record_file> record(new rounds_record_file(handle, name, folder));
    // Its name handed to the disk with its first part: a power cut after
    // the first round must not lose the record itself.
    if (!record->add(compare::record_head(set_ups), errors) ||
        system_file::sync_folder(folder.empty() ? "." : folder.c_str()) != 0) {
        errors << "strovane-rounds: the rounds record " << terminal_safe(name, shown_name_bytes) << " cannot be kept ("
               << std::strerror(errno) << ")";
        system_file::remove_named(name.c_str());
        return nullptr;
    }
    return record;
}

bool rounds_record_file::still_there() const {
    return system_file::identity_of(handle_) == system_file::identity_of_named(name_.c_str());
}

bool rounds_record_file::remake(std::ostream& errors) {
    std::string name;
    const int handle = make_new(folder_, name);
    if (handle == system_file::no_handle) {
        errors << "strovane-rounds: the rounds record " << terminal_safe(name_, shown_name_bytes)
               << " was removed or replaced during the rounds, and no new one can be made in " << shown_folder(folder_)
               << " (" << std::strerror(errno) << "); it keeps the rounds up to its last seal\n";
        return false;
    }
    errors << "strovane-rounds: the rounds record " << terminal_safe(name_, shown_name_bytes)
           << " was removed or replaced during the rounds; its rounds so far are made anew in "
           << terminal_safe(name, shown_name_bytes) << ", which grows from here\n";
    system_file::close(handle_);
    handle_ = handle;
    name_ = name;
    return write(text_, errors) && system_file::sync_folder(folder_.empty() ? "." : folder_.c_str()) == 0;
}

rounds_record_file::~rounds_record_file() {
    if (handle_ >= 0) {
        system_file::close(handle_);
    }
}

bool rounds_record_file::add(const std::string& lines, std::ostream& errors) {
    if (handle_ < 0) {
        return false;
    }
    // A record someone removed or replaced since it was made is made anew,
    // every round in it, rather than grown where no one can read it.
    if (!text_.empty() && !still_there() && !remake(errors)) {
        system_file::close(handle_);
        handle_ = -1;
        return false;
    }
    // The seal covers everything above it; the digest so far is carried
    // on, so that each round costs its own lines and not the record's.
    const std::uint64_t with_lines = compare::content_digest(lines, digest_);
    const std::string part = lines + compare::seal_line_for(with_lines);
    if (!write(part, errors)) {
        system_file::close(handle_);
        handle_ = -1;
        return false;
    }
    digest_ = compare::content_digest(part.substr(lines.size()), with_lines);
    text_ += part;
    return true;
}

bool rounds_record_file::write(const std::string& part, std::ostream& errors) {
    const bool written = system_file::write_all(handle_, part.data(), static_cast<std::int64_t>(part.size()));
    const int write_error = errno;
    if (!written || system_file::sync_to_disk(handle_) != 0) {
        errors << "strovane-rounds: the rounds record " << terminal_safe(name_, shown_name_bytes) << " cannot grow ("
               << std::strerror(written ? errno : write_error) << "); it keeps the rounds up to its last seal\n";
        return false;
    }
    return true;
}

}  // namespace strovane::rounds
