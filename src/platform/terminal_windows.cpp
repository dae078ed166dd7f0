#include "platform/terminal.hpp"

#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/system_file.hpp"

namespace strovane {
namespace {

// The console's handler runs on a thread of its own: an interrupt that
// comes while the main thread holds interrupts waits for it here.
std::atomic<int> holders{0};

interrupt_cause cause_of(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return interrupt_cause::interrupt_key;
        case CTRL_BREAK_EVENT:
            return interrupt_cause::break_key;
        case CTRL_CLOSE_EVENT:
            return interrupt_cause::closed;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return interrupt_cause::shutdown;
        default:
            return interrupt_cause::end_request;
    }
}

BOOL WINAPI on_console_event(DWORD event) {
    while (holders.load(std::memory_order_acquire) > 0) {
        Sleep(1);
    }
    make_interrupt_call(cause_of(event));
    // Not handled: the next handler, the system's, ends the process.
    return FALSE;
}

BOOL WINAPI on_noted_console_event(DWORD event) {
    make_interrupt_call(cause_of(event));
    return TRUE;  // handled: the program ends its work itself
}

// Bytes given to one console write: their UTF-16 form fits `wide` (UTF-8
// never takes fewer bytes than UTF-16 units), and with each newline made CR
// LF, `shown`.
constexpr std::size_t chunk_bytes = 512;

bool write_console(HANDLE console, const char* text, std::size_t size) noexcept {
    wchar_t wide[chunk_bytes];
    wchar_t shown[2 * chunk_bytes];
    while (size > 0) {
        std::size_t part = size < chunk_bytes ? size : chunk_bytes;
        // A character is never split across two writes: the console would
        // show each half as a character of its own.
        if (part < size && whole_characters(text, part) > 0) {
            part = whole_characters(text, part);
        }
        // Bytes that are no UTF-8 come out as U+FFFD, one each.
        const int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(part), wide, chunk_bytes);
        if (units <= 0) {
            errno = EILSEQ;
            return false;
        }
        DWORD length = 0;
        for (int at = 0; at < units; ++at) {
            if (wide[at] == L'\n') {
                shown[length++] = L'\r';
            }
            shown[length++] = wide[at];
        }
        for (DWORD done = 0; done < length;) {
            DWORD written = 0;
            if (WriteConsoleW(console, shown + done, length - done, &written, nullptr) == 0 || written == 0) {
                errno = EIO;
                return false;
            }
            done += written;
        }
        text += part;
        size -= part;
    }
    return true;
}

}  // namespace

bool write_to_terminal(int descriptor, const char* text, std::size_t size) noexcept {
    const auto handle = system_file::system_handle_of(descriptor);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
        return write_console(handle, text, size);
    }
    return system_file::write_all(descriptor, text, static_cast<std::int64_t>(size));
}

int terminal_columns(int handle) noexcept {
    CONSOLE_SCREEN_BUFFER_INFO information{};
    const auto console = system_file::system_handle_of(handle);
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

void call_on_interrupt(void (*on_interrupt)(void* context) noexcept, void* context) noexcept {
    if (!set_interrupt_call(on_interrupt, context)) {
        return;
    }
    SetConsoleCtrlHandler(on_noted_console_event, TRUE);
}

const char* const break_key_name = "Ctrl+Break";
const char* const console_closed_name = "the console window closed";

int interrupted_exit_status() noexcept { return static_cast<int>(0xC000013AU); }

interrupts_held::interrupts_held() noexcept : kept_{} { holders.fetch_add(1, std::memory_order_acq_rel); }

interrupts_held::~interrupts_held() { holders.fetch_sub(1, std::memory_order_acq_rel); }

}  // namespace strovane
