#pragma once

#include <cstddef>
#include <string>

namespace strovane::compare {

// Text from outside (a line of an input file, a file name) as it may be
// shown on a terminal (terminal_safe): control characters as \xHH, and no
// more than `limit` bytes of it; a name of up to 400 bytes is shown whole.
std::string shown_text(const std::string& text, std::size_t limit = 400);

}  // namespace strovane::compare
