#pragma once

#include <cstddef>
#include <string>

namespace strovane {

// Text from outside (a folder's name, a line of a file) as a terminal may be
// given it: every control character a terminal could act on, the bytes
// below 0x20, 0x7F and the C1 controls U+0080 to U+009F as UTF-8 writes them
// (\xc2\x80 to \xc2\x9f), written as \xHH a byte; every other byte, UTF-8
// included, as it is. At most `limit` bytes of `text` are shown, "..."
// marking a cut.
std::string terminal_safe(const std::string& text, std::size_t limit = std::string::npos);

}  // namespace strovane
