#pragma once

#include <cstddef>
#include <string>

namespace strovane::compare {

// Names come from file systems that take any bytes: UTF-8 is checked where
// it is read, shown or written, in one way.

// How many bytes the valid UTF-8 sequence at `at` takes; 0 where none
// starts there (a stray continuation byte, an overlong or surrogate form, a
// sequence cut short).
std::size_t utf8_length(const std::string& text, std::size_t at);

bool valid_utf8(const std::string& text);

// The code points of UTF-8 text; a byte that starts no valid sequence
// stands for itself.
std::u32string code_points(const std::string& text);

// The longest start of `text` of at most `bytes` bytes that ends on a
// whole character.
std::string whole_characters(const std::string& text, std::size_t bytes);

}  // namespace strovane::compare
