#pragma once

#include <cstdint>
#include <string_view>

namespace strovane::compare {

// The 64-bit FNV-1a digest of `text`: what tells a file changed since it was
// seen, an output's seal and a rounds record's runs alike.
std::uint64_t content_digest(std::string_view text);

}  // namespace strovane::compare
