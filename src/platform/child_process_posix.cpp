#include "platform/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace strovane::child_process {
namespace {

// The program being run, for an interrupt's call to end; 0 when none.
std::atomic<pid_t> running{0};

// The child's side, after fork: nothing but async-signal-safe calls. A
// failure to start is written to `report` as the errno before the child
// ends; a successful exec closes `report` unwritten.
[[noreturn]] void start_child(const char* program, char* const* argv, const char* folder, int output, int report) {
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (::chdir(folder) == 0 && input >= 0 && ::dup2(input, 0) >= 0 && ::dup2(output, 1) >= 0) {
        ::execv(program, argv);
    }
    const int error = errno;
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {}
    ::_exit(127);
}

// Reads `from` to its end into `result`, keeping at most `most` bytes.
void read_output(int from, std::size_t most, outcome& result) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        const std::size_t room = most - result.output.size();
        const auto taken = static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room;
        result.output.append(buffer, taken);
        result.output_cut = result.output_cut || taken < static_cast<std::size_t>(got);
    }
}

}  // namespace

outcome run_in(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               std::size_t most_output) {
    outcome result;
    // Everything the child needs is made before the fork.
    std::vector<std::string> owned;
    owned.push_back(program);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int output[2];
    int report[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        result.start_error = errno;
        return result;
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.start_error = errno;
        ::close(output[0]);
        ::close(output[1]);
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        start_child(program.c_str(), argv.data(), folder.c_str(), output[1], report[1]);
    }
    const int fork_error = errno;
    ::close(output[1]);
    ::close(report[1]);
    if (child < 0) {
        result.start_error = fork_error;
        ::close(output[0]);
        ::close(report[0]);
        return result;
    }
    running.store(child);
    read_output(output[0], most_output, result);
    ::close(output[0]);
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (got == static_cast<ssize_t>(sizeof error)) {
        result.start_error = error;
        return result;
    }
    result.started = true;
    result.exited = WIFEXITED(status);
    result.exit_status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

void end_running_child() noexcept {
    const pid_t child = running.load();
    if (child > 0) {
        ::kill(child, SIGTERM);
    }
}

}  // namespace strovane::child_process
