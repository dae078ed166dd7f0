#include "compare/reading/content_digest.hpp"

namespace strovane::compare {

std::uint64_t content_digest(std::string_view text, std::uint64_t so_far) {
    std::uint64_t digest = so_far;
    for (const char byte : text) {
        digest ^= static_cast<unsigned char>(byte);
        digest *= 0x100000001b3;  // the FNV prime
    }
    return digest;
}

std::string digest_text(std::uint64_t digest) {
    constexpr char hex_digits[] = "0123456789abcdef";
    std::string hex(digest_digits, '0');
    for (std::size_t at = digest_digits; at > 0; --at) {
        hex[at - 1] = hex_digits[digest & 0x0F];
        digest >>= 4;
    }
    return hex;
}

}  // namespace strovane::compare
