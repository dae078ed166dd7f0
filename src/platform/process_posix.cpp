#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/terminal.hpp"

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

namespace {

// The start of a file, up to `size` bytes; "" where it cannot be read.
std::string start_of(const char* name, std::size_t size) {
    const int handle = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        return "";
    }
    std::string start(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read = ::read(handle, start.data() + got, size - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    ::close(handle);
    start.resize(got);
    return start;
}

// What an ELF header says of the program, as far as the system looks
// before it starts one: its class, byte order and machine, and whether it
// is a program at all (an executable or a position-independent one).
// Empty where the header is no whole one.
std::string elf_kind(const std::string& header) {
    constexpr std::size_t header_bytes = 52;  // the smaller, 32-bit header
    if (header.size() < header_bytes || header.compare(0, 4,
                                                       "\x7f"
                                                       "ELF") != 0) {
        return "";
    }
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(header[at]); };
    const bool little = byte(5) == 1;
    const auto half = [&](std::size_t at) {
        return static_cast<unsigned>(little ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1));
    };
    const unsigned type = half(16);
    const unsigned version = little ? half(20) | half(22) << 16 : half(20) << 16 | half(22);
    const bool whole =
        (byte(4) == 1 || byte(4) == 2) && (byte(5) == 1 || byte(5) == 2) && byte(6) == 1 && (type == 2 || type == 3);
    if (!whole || version != 1) {
        return "";
    }
    return std::string{header[4], header[5], header[18], header[19]};
}

}  // namespace

std::string program_refusal(const std::string& utf8_name) {
    if (::access(utf8_name.c_str(), X_OK) != 0) {
        return std::string("may not be run by this account (") + std::strerror(errno) + ")";
    }
    const int handle = ::open(utf8_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    ::close(handle);
    constexpr std::size_t most_looked_at = 256;
    const std::string start = start_of(utf8_name.c_str(), most_looked_at);
    if (start.rfind("\x7f"
                    "ELF",
                    0) == 0) {
        // Of this machine's kind: a program for another, or a header
        // damaged past its first bytes, would fail every run. Where this
        // program cannot read itself, the header alone is looked at.
        const std::string kind = elf_kind(start);
        const std::string own = elf_kind(start_of("/proc/self/exe", most_looked_at));
        if (kind.empty()) {
            return "is no program (its header is damaged or no program's)";
        }
        if (!own.empty() && own != kind) {
            return "is a program for another kind of machine";
        }
        return "";
    }
    if (start.rfind("#!", 0) == 0) {
        // The script's interpreter, as the system takes it: the first word
        // after "#!", up to a blank or the line's end.
        const std::size_t from = start.find_first_not_of(" \t", 2);
        const std::size_t to = from == std::string::npos ? from : start.find_first_of(" \t\r\n", from);
        if (from == std::string::npos || to == std::string::npos || to == from) {
            return "is no program (a script that names no interpreter on its first line)";
        }
        const std::string interpreter = start.substr(from, to - from);
        if (::access(interpreter.c_str(), X_OK) != 0) {
            return "is a script whose interpreter " + terminal_safe(interpreter, shown_name_bytes) +
                   " cannot be run (" + std::strerror(errno) + ")";
        }
        return "";
    }
    return "is no program (it starts as neither a program nor a script does)";
}

// A removed directory can still be stood in, and stat finds it, with no
// name left for it.
bool working_directory_is_present() {
    struct stat status {};
    return stat(".", &status) == 0 && status.st_nlink > 0;
}

}  // namespace strovane
