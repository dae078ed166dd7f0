#pragma once

#include <cstddef>
#include <string>

namespace strovane::compare {

// Text from outside (a line of an input file, a file name) as it may be
// shown on a terminal: control bytes (C0, DEL, and the C1 controls as UTF-8
// writes them) as \xHH, and no more than `limit` bytes of it, "..." marking
// a cut.
std::string shown_text(const std::string& text, std::size_t limit = 400);

}  // namespace strovane::compare
