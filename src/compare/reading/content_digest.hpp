#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace strovane::compare {

// The 64-bit FNV-1a digest of `text`: what tells a file changed since it was
// seen, an output's seal and a rounds record's runs alike.
std::uint64_t content_digest(std::string_view text);

// A digest as every file of the program writes it: 16 lower-case hex digits.
inline constexpr std::size_t digest_digits = 16;
std::string digest_text(std::uint64_t digest);

}  // namespace strovane::compare
