/*
 * Decodes and cuts UTF-8 held in byte strings that may be malformed. utf8_length judges the one
 * sequence at an offset, and the other functions walk the text by its answer: valid_utf8 stops at
 * the first 0, while code_points and whole_characters step over one byte and go on.
 */
#include "compare/reading/utf8_text.hpp"

namespace strovane::compare {

std::size_t utf8_length(const std::string& text, std::size_t at) {
    // An offset past the end reads as 0, which is no continuation byte, so a sequence cut short
    // fails the checks below.
    const auto byte = [&](std::size_t offset) {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    const unsigned lead = byte(0);
    const auto continuation = [&](std::size_t offset) { return (byte(offset) & 0xC0u) == 0x80u; };
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = byte(1);
        // E0 before a byte under A0 is overlong; ED A0 80 would decode to the surrogate U+D800.
        const bool allowed =
            (lead == 0xE0 && second >= 0xA0) || (lead == 0xED && second < 0xA0) || (lead != 0xE0 && lead != 0xED);
        return allowed && continuation(1) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = byte(1);
        // F4 before 90 or more would pass U+10FFFF.
        const bool allowed =
            (lead == 0xF0 && second >= 0x90) || (lead == 0xF4 && second < 0x90) || (lead != 0xF0 && lead != 0xF4);
        return allowed && continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

bool valid_utf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::u32string code_points(const std::string& text) {
    std::u32string points;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        const auto lead = static_cast<unsigned char>(text[at]);
        if (length == 0) {
            points.push_back(lead);
            ++at;
            continue;
        }
        // The lead's payload bits come first, then six from each continuation byte: E2 82 AC gives
        // 0x2, 0x82, 0x20AC.
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t next = 1; next < length; ++next) {
            point = (point << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3Fu);
        }
        points.push_back(point);
        at += length;
    }
    return points;
}

std::string whole_characters(const std::string& text, std::size_t bytes) {
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        const std::size_t step = length == 0 ? 1 : length;
        // With a limit of 4, "ab" and a three-byte character stop here at 2 + 3, leaving "ab".
        if (at + step > bytes) {
            break;
        }
        at += step;
        end = at;
    }
    return text.substr(0, end);
}

}  // namespace strovane::compare
