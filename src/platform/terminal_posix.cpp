#include "platform/terminal.hpp"

#include "platform/posix/interrupt_signals.hpp"
#include "platform/system_file.hpp"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace strovane {
namespace {

interrupt_cause cause_of(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return interrupt_cause::interrupt_key;
        case SIGQUIT:
            return interrupt_cause::break_key;
        case SIGHUP:
            return interrupt_cause::closed;
        default:
            return interrupt_cause::end_request;
    }
}

void on_interrupt(int signal_number) {
    make_interrupt_call(cause_of(signal_number));
    // The default action, so that the parent sees the run ended by the
    // signal it sent.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void on_noted_interrupt(int signal_number) { make_interrupt_call(cause_of(signal_number)); }

// `handler` for each interrupt, but one the process was started with
// ignoring, which stays ignored. Ctrl+\ (SIGQUIT) is one too: the user
// ends the program by it as by Ctrl+C, and what it started must end with it.
void handle_interrupts_with(void (*handler)(int)) {
    for (const int signal_number : interrupt_signals) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

void call_on_interrupt(void (*on_interrupt)(void* context) noexcept, void* context) noexcept {
    if (set_interrupt_call(on_interrupt, context)) {
        handle_interrupts_with(on_noted_interrupt);
    }
}

const char* const break_key_name = "Ctrl+\\";
const char* const console_closed_name = "the terminal closed";

int interrupted_exit_status() noexcept { return 128 + SIGINT; }

bool write_to_terminal(int descriptor, const char* text, std::size_t size) noexcept {
    return system_file::write_all(descriptor, text, static_cast<std::int64_t>(size));
}

int terminal_columns(int handle) noexcept {
    struct winsize size {};
    if (::ioctl(handle, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

void call_before_interrupted_end(void (*before_ending)(void* context) noexcept, void* context) noexcept {
    // Taken back, the handler stays, and ends the process as the system would.
    if (set_interrupt_call(before_ending, context)) {
        handle_interrupts_with(on_interrupt);
    }
}

interrupts_held::interrupts_held() noexcept {
    // Kept in the object's own bytes, so that its header needs no system header.
    static_assert(sizeof(sigset_t) <= sizeof kept_);
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : interrupt_signals) {
        sigaddset(&held, signal_number);
    }
    sigset_t before;
    sigemptyset(&before);
    ::pthread_sigmask(SIG_BLOCK, &held, &before);
    std::memcpy(kept_, &before, sizeof before);
}

interrupts_held::~interrupts_held() {
    sigset_t before;
    std::memcpy(&before, kept_, sizeof before);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace strovane
