#include "platform/terminal.hpp"

#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <atomic>

namespace strovane {
namespace {

// The console's handler runs on a thread of its own: an interrupt that
// comes while the main thread holds interrupts waits for it here.
std::atomic<int> holders{0};

BOOL WINAPI on_console_event(DWORD) {
    while (holders.load(std::memory_order_acquire) > 0) {
        Sleep(1);
    }
    make_interrupt_call();
    // Not handled: the next handler, the system's, ends the process.
    return FALSE;
}

}  // namespace

int terminal_columns(int handle) noexcept {
    CONSOLE_SCREEN_BUFFER_INFO information{};
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    if (console == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfo(console, &information) == 0) {
        return 0;
    }
    // A line wraps at the buffer's width, whatever part of it the window shows.
    return information.dwSize.X;
}

void call_before_interrupted_end(void (*before_ending)(void* context) noexcept, void* context) noexcept {
    if (!set_interrupt_call(before_ending, context)) {
        return;  // the handler stays, and ends the process as the system would
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

interrupts_held::interrupts_held() noexcept : kept_{} { holders.fetch_add(1, std::memory_order_acq_rel); }

interrupts_held::~interrupts_held() { holders.fetch_sub(1, std::memory_order_acq_rel); }

}  // namespace strovane
