#include "platform/terminal.hpp"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <initializer_list>

namespace strovane {
namespace {

// What the handler calls, set by the run while its status line is drawn.
// The action is cleared before its context changes, so a handler never
// pairs one with another's context.
void (*volatile interrupted_action)(void*) noexcept = nullptr;
void* volatile interrupted_context = nullptr;

void on_interrupt(int signal_number) {
    const auto action = interrupted_action;
    if (action != nullptr) {
        action(interrupted_context);
    }
    // The default action, so that the parent sees the run ended by the
    // signal it sent.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

int terminal_columns(int handle) noexcept {
    struct winsize size {};
    if (::ioctl(handle, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

void call_before_interrupted_end(void (*before_ending)(void* context) noexcept, void* context) noexcept {
    interrupted_action = nullptr;
    interrupted_context = context;
    interrupted_action = before_ending;
    if (before_ending == nullptr) {
        return;  // the handler stays, and ends the process as the system would
    }
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace strovane
