#include "platform/child_process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/posix/interrupt_signals.hpp"
#include "platform/terminal.hpp"

namespace strovane::child_process {
namespace {

// The process group of the program being run, for an interrupt's call to
// end; 0 when none. It is cleared once the program has ended and before it
// is reaped, so an id the system may give to another process is never
// signalled: until the reap, the ended program still holds its id.
std::atomic<pid_t> running{0};
// Set by end_children: no program starts from then on.
std::atomic<bool> ending{false};
// How many calls of end_children are between reading `running` and
// signalling it; the group is not reaped while one is (the call may run on
// another thread).
std::atomic<int> signalling{0};

// The child's side, after fork: nothing but async-signal-safe calls. It
// waits for the parent's word on `go` (a byte: start; the pipe's end: do not)
// so that nothing of the program runs once an interrupt has come. A failure
// to start is written to `report` as the errno before the child ends; a
// successful exec closes `report` unwritten.
[[noreturn]] void start_child(const char* program, char* const* argv, const char* folder, int output, int report,
                              const int (&go)[2], pid_t parent) {
    // The parent's end, closed here too: its close is the word "do not".
    ::close(go[1]);
    // The interrupts came blocked from the parent, whose handlers the child
    // shares until exec: one of them must not eat an interrupt meant for the
    // program. The defaults first (an ignored one stays ignored), then the
    // interrupts let through again.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal_number : interrupt_signals) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            ::signal(signal_number, SIG_DFL);
        }
        sigaddset(&interrupts, signal_number);
    }
    ::sigprocmask(SIG_UNBLOCK, &interrupts, nullptr);
    ::setpgid(0, 0);
#ifdef __linux__
    // A parent that dies however it dies (killed, crashed) takes the run
    // with it, as an interrupt would: in a group of its own, the program
    // gets no terminal's signal once its parent is gone. A parent gone
    // already, before this was asked, leaves the child to the subreaper or
    // the first process: then it does not start.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) {
        ::_exit(127);
    }
#endif
    // In a group of its own the program is no longer the terminal's
    // foreground: a write of its status line must not stop it (tostop).
    ::signal(SIGTTOU, SIG_IGN);
    char word = 0;
    ssize_t got = 0;
    while ((got = ::read(go[0], &word, 1)) < 0 && errno == EINTR) {}
    if (got != 1) {
        ::_exit(127);
    }
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (::chdir(folder) == 0 && input >= 0 && ::dup2(input, 0) >= 0 && ::dup2(output, 1) >= 0) {
        ::execv(program, argv);
    }
    const int error = errno;
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {}
    ::_exit(127);
}

// Takes what `from` holds now into `result`, keeping at most `most` bytes;
// false once the pipe has ended (every writer gone). A call reads no more
// than `most_read` bytes, so that a writer left behind cannot keep it going.
bool take_output(int from, std::size_t most, outcome& result, std::size_t most_read) {
    char buffer[4096];
    for (std::size_t read = 0; read < most_read;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (got == 0) {
            return false;
        }
        read += static_cast<std::size_t>(got);
        const std::size_t room = most - result.output.size();
        const auto taken = static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room;
        result.output.append(buffer, taken);
        result.output_cut = result.output_cut || taken < static_cast<std::size_t>(got);
    }
    return true;
}

// Whether `child` has ended, without reaping it; waits for it when `wait`.
bool has_ended(pid_t child, bool wait) {
    siginfo_t info{};
    const int options = WEXITED | WNOWAIT | (wait ? 0 : WNOHANG);
    while (::waitid(P_PID, static_cast<id_t>(child), &info, options) < 0) {
        if (errno != EINTR) {
            return true;  // not ours to wait for any more: nothing to read for
        }
    }
    return info.si_pid == child;
}

// Ends a run that did not end at an interrupt's request: its whole group,
// the program not yet reaped (so that the group's id is still its own).
void end_group_now(pid_t child, outcome& result) {
    if (!result.ended_forcibly) {
        ::kill(-child, SIGKILL);
        result.ended_forcibly = true;
    }
}

// Reads the program's output while it runs and, once it has ended, what it
// wrote up to then: a process it left behind holding the pipe is not waited
// for. A program that an interrupt asked to end and that has not after
// `interrupt_grace_seconds` is ended, with all of its group.
void read_until_ended(pid_t child, int from, std::size_t most, outcome& result) {
    const int flags = ::fcntl(from, F_GETFL);
    ::fcntl(from, F_SETFL, flags | O_NONBLOCK);
    bool open = true;
    std::chrono::steady_clock::time_point asked{};
    const auto overdue = [&] {
        if (!ending.load()) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (asked == std::chrono::steady_clock::time_point{}) {
            asked = now;
        }
        return now - asked > std::chrono::duration<double>(interrupt_grace_seconds);
    };
    while (open) {
        pollfd watched{from, POLLIN, 0};
        // The wait is bounded so that the program's end is seen while the
        // pipe stays open behind it.
        if (::poll(&watched, 1, 100) > 0) {
            open = take_output(from, most, result, std::size_t{1} << 20);
        }
        if (has_ended(child, false)) {
            // What the pipe holds now is what was written by the end.
            take_output(from, most, result, most + 65536);
            return;
        }
        if (overdue()) {
            end_group_now(child, result);
        }
    }
    while (!has_ended(child, false)) {
        if (overdue()) {
            end_group_now(child, result);
        }
        ::usleep(20000);
    }
}

// This process's children now: after a run, each is what the run left
// behind, come here as a subreaper's orphans. Read from every process's
// parent in /proc; a child's id stays its own until it is reaped, so each
// may be signalled.
std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return children;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (id <= 0 || *end != '\0') {
            continue;
        }
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", id);
        std::FILE* status = std::fopen(path, "r");
        if (status == nullptr) {
            continue;
        }
        char text[512] = {};
        const std::size_t got = std::fread(text, 1, sizeof text - 1, status);
        std::fclose(status);
        // "id (name) state parent ...": the name may hold anything, so the
        // fields are read after its last parenthesis.
        const char* after_name = nullptr;
        for (std::size_t at = 0; at < got; ++at) {
            after_name = text[at] == ')' ? text + at : after_name;
        }
        char state = 0;
        long parent = 0;
        if (after_name != nullptr && std::sscanf(after_name + 1, " %c %ld", &state, &parent) == 2 && parent == self) {
            children.push_back(static_cast<pid_t>(id));
        }
    }
    ::closedir(processes);
    return children;
}

// Ends what a run left running once its program has ended, and reaps it:
// first the program's group, the program itself not yet reaped (so that the
// group's id is still its own), then whatever left the group and came to
// this process as its orphans; each asked to end, then after a short grace
// ended. None of it outlives the run.
void end_what_was_left(pid_t child) {
    ::kill(-child, SIGTERM);
    const auto started = std::chrono::steady_clock::now();
    const auto grace = std::chrono::duration<double>(interrupt_grace_seconds);
    bool killed = false;
    for (;;) {
        // Children that ended are reaped; the program itself is left to
        // `reap`, so that its group's id stays its own until then.
        for (const pid_t left : own_children()) {
            if (left == child) {
                continue;
            }
            int status = 0;
            if (::waitpid(left, &status, WNOHANG) == left) {
                continue;
            }
            ::kill(left, killed ? SIGKILL : SIGTERM);
        }
        std::vector<pid_t> still = own_children();
        std::erase(still, child);
        if (still.empty()) {
            return;
        }
        if (!killed && std::chrono::steady_clock::now() - started > grace) {
            killed = true;
            ::kill(-child, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The ended program, seen by has_ended, is no longer one to signal; then it
// is reaped.
int reap(pid_t child) {
    running.store(0);
    while (signalling.load() != 0) {
        ::sched_yield();
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

void close_both(const int (&pipe_ends)[2]) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

}  // namespace

outcome run_in(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               std::size_t most_output) {
    outcome result;
#ifdef __linux__
    // What a run leaves running comes to this process when its parent ends,
    // rather than to the system's first process: it is then this process's
    // own child, to end and reap.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    if (ending.load()) {
        result.stopped = true;
        return result;
    }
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
    int go[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        result.start_error = errno;
        return result;
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.start_error = errno;
        close_both(output);
        return result;
    }
    if (::pipe2(go, O_CLOEXEC) != 0) {
        result.start_error = errno;
        close_both(output);
        close_both(report);
        return result;
    }
    pid_t child = 0;
    int fork_error = 0;
    {
        const interrupts_held held;
        const pid_t parent = ::getpid();
        child = ::fork();
        if (child == 0) {
            start_child(program.c_str(), argv.data(), folder.c_str(), output[1], report[1], go, parent);
        }
        fork_error = errno;
    }
    ::close(output[1]);
    ::close(report[1]);
    ::close(go[0]);
    if (child < 0) {
        result.start_error = fork_error;
        ::close(output[0]);
        ::close(report[0]);
        ::close(go[1]);
        return result;
    }
    // Its group is made on both sides, so that it stands before either goes on.
    ::setpgid(child, child);
    // Published before `ending` is looked at, as end_children sets `ending`
    // before it looks here: an interrupt from now on either finds the
    // program here or is seen below.
    running.store(child);
    const bool go_on = !ending.load();
    if (go_on) {
        const char word = 1;
        while (::write(go[1], &word, 1) < 0 && errno == EINTR) {}
    }
    ::close(go[1]);
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    ::close(report[0]);
    if (go_on && got != static_cast<ssize_t>(sizeof error)) {
        read_until_ended(child, output[0], most_output, result);
    } else {
        has_ended(child, true);
    }
    ::close(output[0]);
    end_what_was_left(child);
    const int status = reap(child);
    if (!go_on) {
        result.stopped = true;
        return result;
    }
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

void end_children() noexcept {
    ending.store(true);
    signalling.fetch_add(1);
    const pid_t group = running.load();
    if (group > 0) {
        ::kill(-group, SIGTERM);
    }
    signalling.fetch_sub(1);
}

}  // namespace strovane::child_process
