#include "platform/terminal.hpp"

#include <atomic>
#include <iterator>

namespace strovane {
namespace {

// Set by the program, read by a signal handler or, on Windows, by the
// console's handler on a thread of its own. The action and its context are
// one pair, published whole through one pointer: a handler reads the pair
// it found, never one call's action with another's context. A new pair is
// written into the slot that is not published; only a handler still
// reading the older slot when a third call is set could see it change.
struct interrupt_call {
    void (*action)(void*) noexcept;
    void* context;
};
interrupt_call call_slots[2] = {};
std::atomic<const interrupt_call*> published_call{nullptr};

static_assert(std::atomic<const interrupt_call*>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

std::atomic<int> latest_cause{static_cast<int>(interrupt_cause::none)};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

}  // namespace

bool set_interrupt_call(void (*action)(void* context) noexcept, void* context) noexcept {
    if (action == nullptr) {
        published_call.store(nullptr, std::memory_order_release);
        return false;
    }
    interrupt_call& slot = call_slots[published_call.load(std::memory_order_relaxed) == &call_slots[0] ? 1 : 0];
    slot = {action, context};
    // The release makes the pair visible to the acquire that finds it.
    published_call.store(&slot, std::memory_order_release);
    return true;
}

interrupt_cause last_interrupt_cause() noexcept {
    return static_cast<interrupt_cause>(latest_cause.load(std::memory_order_acquire));
}

const char* interrupt_cause_text(interrupt_cause cause) noexcept {
    switch (cause) {
        case interrupt_cause::interrupt_key:
            return "Ctrl+C";
        case interrupt_cause::break_key:
            return break_key_name;
        case interrupt_cause::end_request:
            return "another program's request to end";
        case interrupt_cause::closed:
            return console_closed_name;
        case interrupt_cause::shutdown:
            return "the user logging off or the system shutting down";
        case interrupt_cause::none:
            break;
    }
    return "no interrupt";
}

void make_interrupt_call(interrupt_cause cause) noexcept {
    latest_cause.store(static_cast<int>(cause), std::memory_order_release);
    const interrupt_call* const call = published_call.load(std::memory_order_acquire);
    if (call != nullptr) {
        call->action(call->context);
    }
}

std::size_t whole_characters(const char* text, std::size_t size) noexcept {
    // The last character starts at most three bytes before the end.
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte
        }
        const std::size_t length = byte >= 0xF0 && byte <= 0xF7   ? 4
                                   : byte >= 0xE0 && byte <= 0xEF ? 3
                                   : byte >= 0xC0 && byte <= 0xDF ? 2
                                                                  : 1;
        return length > back ? size - back : size;
    }
    return size;
}

namespace {

// The length of a character at `at` that shows nothing yet changes what is
// read (U+00AD, the zero-width characters U+200B to U+200F and U+2060 to
// U+2064, the direction controls U+202A to U+202E and U+2066 to U+2069, the
// byte order mark U+FEFF); 0 for any other.
std::size_t invisible_character(const std::string& text, std::size_t at) {
    const auto byte = [&text](std::size_t index) {
        return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
    };
    const unsigned char first = byte(at);
    const unsigned char second = byte(at + 1);
    const unsigned char third = byte(at + 2);
    if (first == 0xC2 && second == 0xAD) {
        return 2;
    }
    if (first == 0xE2 && second == 0x80 && ((third >= 0x8B && third <= 0x8F) || (third >= 0xAA && third <= 0xAE))) {
        return 3;
    }
    if (first == 0xE2 && second == 0x81 && ((third >= 0xA0 && third <= 0xA4) || (third >= 0xA6 && third <= 0xA9))) {
        return 3;
    }
    return first == 0xEF && second == 0xBB && third == 0xBF ? 3 : 0;
}

}  // namespace

namespace {

struct code_range {
    char32_t first;
    char32_t last;
};

// Unicode's combining marks and format characters most text carries.
constexpr code_range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// East Asian wide and full-width characters, and the emoji blocks.
constexpr code_range double_width[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool in_ranges(char32_t code, const code_range* begin, const code_range* end) {
    for (const code_range* range = begin; range != end; ++range) {
        if (code >= range->first && code <= range->last) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t display_width(const std::string& text) noexcept {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead >= 0xF0 && lead <= 0xF7   ? 4
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xC0 && lead <= 0xDF ? 2
                                                                  : 1;
        if (length == 1 || at + length > text.size()) {
            ++width;
            ++at;
            continue;
        }
        char32_t code = lead & (0x7F >> length);
        for (std::size_t part = 1; part < length; ++part) {
            code = (code << 6) | (static_cast<unsigned char>(text[at + part]) & 0x3F);
        }
        at += length;
        if (in_ranges(code, std::begin(zero_width), std::end(zero_width))) {
            continue;
        }
        width += in_ranges(code, std::begin(double_width), std::end(double_width)) ? 2 : 1;
    }
    return width;
}

std::string terminal_safe(const std::string& text, std::size_t limit) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string shown;
    const auto escape = [&shown](unsigned char byte) {
        shown += "\\x";
        shown += hex_digits[byte >> 4];
        shown += hex_digits[byte & 0x0F];
    };
    // A cut falls between characters, never inside one.
    const std::size_t shown_bytes = limit < text.size() ? whole_characters(text.data(), limit) : text.size();
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (at >= shown_bytes) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (const std::size_t length = invisible_character(text, at); length > 0) {
            for (std::size_t part = 0; part < length; ++part) {
                escape(static_cast<unsigned char>(text[at + part]));
            }
            at += length - 1;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // Some terminals take a C1 control as the start of an escape
            // sequence, as they take ESC.
            escape(byte);
            escape(next);
            ++at;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

}  // namespace strovane
