#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace strovane::compare {

// The 64-bit FNV-1a digest of `text`: what tells a file changed since it was
// seen, an output's seal and a rounds record's runs alike. Given the digest
// of what came before it (`so_far`), the digest of the two together: a text
// read or written in parts is digested once, part by part.
inline constexpr std::uint64_t empty_digest = 0xcbf29ce484222325;  // the FNV offset basis
std::uint64_t content_digest(std::string_view text, std::uint64_t so_far = empty_digest);

// A digest as every file of the program writes it: 16 lower-case hex digits.
inline constexpr std::size_t digest_digits = 16;
std::string digest_text(std::uint64_t digest);

}  // namespace strovane::compare
