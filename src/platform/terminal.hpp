#pragma once

#include <cstddef>
#include <string>

// The terminal or console the program writes to: its width, text from
// outside made safe for it, and what happens when the user interrupts.
namespace strovane {

// Text from outside (a folder's name, a line of a file) as a terminal may be
// given it: every control character a terminal could act on, the bytes
// below 0x20, 0x7F and the C1 controls U+0080 to U+009F as UTF-8 writes them
// (\xc2\x80 to \xc2\x9f), and the characters that show nothing yet change
// what is read (a byte order mark, zero-width and direction controls, a
// soft hyphen), written as \xHH a byte; every other byte, UTF-8 included,
// as it is. At most `limit` bytes of `text` are shown, cut
// between two characters, "..." marking the cut.
std::string terminal_safe(const std::string& text, std::size_t limit = std::string::npos);

// How many of the first `size` bytes of UTF-8 text end on a character's
// boundary: all of them, less a character at the end whose last bytes are
// still to come. A byte that starts no character counts as one of its own.
std::size_t whole_characters(const char* text, std::size_t size) noexcept;

// Writes UTF-8 text to the terminal behind `descriptor`: true when all of it
// got there, otherwise false with errno. A Windows console is given UTF-16
// (WriteConsoleW), each newline as CR LF, whatever code page it has, so that
// every script shows as it is; a file, a pipe and any other terminal get the
// bytes. Writes from no storage of its own: safe in an interrupt's handler.
bool write_to_terminal(int descriptor, const char* text, std::size_t size) noexcept;

// How many columns UTF-8 text takes on a terminal: East Asian wide and
// full-width characters (and emoji) two, combining marks and zero-width
// characters none, any other character one; a byte that starts no
// character one.
std::size_t display_width(const std::string& text) noexcept;

// How much of a name from outside a message shows: a file name of up to
// this many bytes is shown whole.
inline constexpr std::size_t shown_name_bytes = 400;

// The width in columns of the terminal or console window behind `handle`;
// 0 when it is none or the system cannot tell.
int terminal_columns(int handle) noexcept;

// Calls `before_ending(context)` when the user interrupts the run (Ctrl+C,
// a termination request, the console window closed), then lets the process
// end as such a request ends it. It may run on any thread at any moment:
// it may only write from storage that is ready beforehand. Where the
// process was started with interrupts ignored, they stay ignored. A null
// `before_ending` takes the call back; the process still ends as before.
void call_before_interrupted_end(void (*before_ending)(void* context) noexcept, void* context) noexcept;

// Calls `on_interrupt(context)` when the user interrupts (Ctrl+C, a
// termination request, the console window closed) and lets the process go
// on: for a program that ends its work in good order itself. The same rules
// as above for what the call may do. On Windows a closed console window
// still ends the process a few seconds after the call.
void call_on_interrupt(void (*on_interrupt)(void* context) noexcept, void* context) noexcept;

// The exit status that tells an interrupted run as the system's own
// interrupt does: 130 (128 + SIGINT) on POSIX, STATUS_CONTROL_C_EXIT on
// Windows.
int interrupted_exit_status() noexcept;

// While one lives, an interrupt waits and is acted on when the last ends:
// a file made and the call that takes it away again are set up inside one,
// so that no interrupt falls between them.
class interrupts_held {
public:
    interrupts_held() noexcept;
    ~interrupts_held();
    interrupts_held(const interrupts_held&) = delete;
    interrupts_held& operator=(const interrupts_held&) = delete;

private:
    // The thread's signal mask before, where there is one (Windows has none).
    [[maybe_unused]] unsigned char kept_[128];
};

// What the interrupt handlers of either system (terminal_*.cpp) call before
// the process ends. The action and its context are kept as one pair,
// published whole, so a handler never pairs one call's action with another's
// context.
//
// Sets the call; false when `action` is null (the call taken back).
bool set_interrupt_call(void (*action)(void* context) noexcept, void* context) noexcept;
// What an interrupt was, as the system told it, so that a program that
// acts on one can say what it acted on: a console's or terminal's own
// interrupt key is not a console closed or a request from another program.
enum class interrupt_cause : int {
    none,
    interrupt_key,  // Ctrl+C
    break_key,      // Ctrl+Break on Windows, Ctrl+\ on POSIX
    end_request,    // another program's request to end (SIGTERM)
    closed,         // the console window or the terminal closed (SIGHUP)
    shutdown,       // the user logging off or the system shutting down
};
// The cause of the latest interrupt; none before any came.
interrupt_cause last_interrupt_cause() noexcept;
// The cause in words: "Ctrl+C", "the console window closed", ...
const char* interrupt_cause_text(interrupt_cause cause) noexcept;
// What each system calls its break key and the closing of the console
// (terminal_*.cpp), for the words of a cause.
extern const char* const break_key_name;
extern const char* const console_closed_name;
// Notes the cause, then makes the call, if one is set. Safe in a signal
// handler.
void make_interrupt_call(interrupt_cause cause) noexcept;

}  // namespace strovane
