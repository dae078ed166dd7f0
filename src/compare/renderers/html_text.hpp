#pragma once

#include <string>

namespace strovane::compare {

// Text set in a page, or in an attribute's quotes, as text: &, <, > and "
// as their entities.
std::string html_escaped(const std::string& text);

}  // namespace strovane::compare
