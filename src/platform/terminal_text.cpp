/*
 * Copies the text in one pass, byte by byte, writing control bytes as visible escapes and stopping
 * at the limit.
 */
#include "platform/terminal_text.hpp"

namespace strovane {

std::string terminal_safe(const std::string& text, std::size_t limit) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string shown;
    const auto escape = [&shown](unsigned char byte) {
        shown += "\\x";
        shown += hex_digits[byte >> 4];
        shown += hex_digits[byte & 0x0F];
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Counts bytes read, not written, so escapes can make the result longer than `limit`; text
        // of exactly `limit` bytes gets no dots.
        if (at >= limit) {
            shown += "...";
            break;
        }
        // Where char is signed, a UTF-8 byte would otherwise be negative and count as below 0x20.
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // Some terminals take a C1 control as the start of an escape
            // sequence, as they take ESC.
            escape(byte);
            escape(next);
            // Steps over the second byte, already written.
            ++at;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

}  // namespace strovane
