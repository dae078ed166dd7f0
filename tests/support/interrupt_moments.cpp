// Preloaded into strovane-rounds by its tests: an interrupt made at the
// moment a test names, which no signal from outside could hit on time, and
// every signal the program sends looked at as it goes.
//
// STROVANE_INTERRUPT_AT_FORK=N raises SIGINT just before the program's Nth
// fork (between its last look for an interrupt and the start of a run);
// STROVANE_INTERRUPT_AFTER_WAIT=N raises it just after its Nth waitpid has
// reaped a child (the run has ended and its id is free). A signal sent to a
// process or group that is no longer there (an id the system may already
// have given to another program) is written to STROVANE_SIGNAL_LOG. The
// preload is taken out of the environment, so the programs started do not
// carry it.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int interrupt_at_fork = 0;
int interrupt_after_wait = 0;
char signal_log[4096];
int forks = 0;
int waits = 0;

int number_in(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

__attribute__((constructor)) void read_moments() {
    interrupt_at_fork = number_in("STROVANE_INTERRUPT_AT_FORK");
    interrupt_after_wait = number_in("STROVANE_INTERRUPT_AFTER_WAIT");
    if (const char* log = std::getenv("STROVANE_SIGNAL_LOG")) {
        std::snprintf(signal_log, sizeof signal_log, "%s", log);
    }
    ::unsetenv("LD_PRELOAD");
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" pid_t fork() {
    static const auto real = next<pid_t (*)()>("fork");
    if (++forks == interrupt_at_fork) {
        ::raise(SIGINT);
    }
    return real();
}

extern "C" pid_t waitpid(pid_t process, int* status, int options) {
    static const auto real = next<pid_t (*)(pid_t, int*, int)>("waitpid");
    const pid_t reaped = real(process, status, options);
    if (reaped > 0 && ++waits == interrupt_after_wait) {
        ::raise(SIGINT);
    }
    return reaped;
}

extern "C" int kill(pid_t process, int signal_number) {
    static const auto real = next<int (*)(pid_t, int)>("kill");
    const int error = errno;
    if (signal_number != 0 && real(process, 0) != 0 && errno == ESRCH && signal_log[0] != '\0') {
        char line[96];
        const int length = std::snprintf(line, sizeof line, "signal %d sent to %d, which is no longer there\n",
                                         signal_number, static_cast<int>(process));
        const int log = ::open(signal_log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (log >= 0) {
            (void)!::write(log, line, static_cast<std::size_t>(length));
            ::close(log);
        }
    }
    errno = error;
    return real(process, signal_number);
}
