/*
 * Passes text and limit unchanged to terminal_safe, which does all the escaping.
 */
#include "compare/shown_text.hpp"

#include "platform/terminal_text.hpp"

namespace strovane::compare {

std::string shown_text(const std::string& text, std::size_t limit) { return terminal_safe(text, limit); }

}  // namespace strovane::compare
