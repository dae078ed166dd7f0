#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace strovane {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool shell_expands_wildcards() noexcept { return true; }

bool console_is_own() noexcept { return false; }

console_text::console_text() = default;
console_text::~console_text() = default;

namespace {

// An open of the null device takes the lowest free descriptor, which is the
// closed one when the ones below it are open; they are taken in order.
bool take_if_closed(int descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    const int null_device = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_device >= 0 && null_device != descriptor) {
        dup2(null_device, descriptor);
        close(null_device);
    }
    return true;
}

}  // namespace

missing_standard_streams prepare_standard_streams() noexcept {
    missing_standard_streams missing;
    missing.input = take_if_closed(STDIN_FILENO);
    missing.output = take_if_closed(STDOUT_FILENO);
    missing.error = take_if_closed(STDERR_FILENO);
    signal(SIGPIPE, SIG_IGN);
    // A file that would grow past the file-size limit (ulimit -f) then fails
    // its write with EFBIG, told like a full disk, instead of ending the run
    // in the middle of its report.
    signal(SIGXFSZ, SIG_IGN);
    return missing;
}

char* take_working_directory() { return getcwd(nullptr, 0); }

std::string own_program_path() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && static_cast<std::size_t>(length) < sizeof path
               ? std::string(path, static_cast<std::size_t>(length))
               : std::string();
}

std::string program_file_name(const std::string& name) { return name; }

std::string program_refusal(const std::string& utf8_name) {
    if (::access(utf8_name.c_str(), X_OK) != 0) {
        return std::string("may not be run by this account (") + std::strerror(errno) + ")";
    }
    const int handle = ::open(utf8_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    char start[4] = {};
    const ssize_t got = ::read(handle, start, sizeof start);
    ::close(handle);
    const bool program = got == 4 && start[0] == '\x7f' && start[1] == 'E' && start[2] == 'L' && start[3] == 'F';
    const bool script = got >= 2 && start[0] == '#' && start[1] == '!';
    return program || script ? "" : "is no program (it starts as neither a program nor a script does)";
}

// A removed directory can still be stood in, and stat finds it, with no
// name left for it.
bool working_directory_is_present() {
    struct stat status {};
    return stat(".", &status) == 0 && status.st_nlink > 0;
}

}  // namespace strovane
