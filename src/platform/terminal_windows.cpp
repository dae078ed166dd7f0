#include "platform/terminal.hpp"

#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

namespace strovane {
namespace {

// What the handler calls, set by the run while its status line is drawn.
// The action is cleared before its context changes, so a handler never
// pairs one with another's context.
void (*volatile interrupted_action)(void*) noexcept = nullptr;
void* volatile interrupted_context = nullptr;

BOOL WINAPI on_console_event(DWORD) {
    const auto action = interrupted_action;
    if (action != nullptr) {
        action(interrupted_context);
    }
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
    interrupted_action = nullptr;
    interrupted_context = context;
    interrupted_action = before_ending;
    if (before_ending == nullptr) {
        return;  // the handler stays, and ends the process as the system would
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace strovane
