#include "compare/reading/content_digest.hpp"

namespace strovane::compare {

std::uint64_t content_digest(std::string_view text) {
    std::uint64_t digest = 0xcbf29ce484222325;  // the FNV offset basis
    for (const char byte : text) {
        digest ^= static_cast<unsigned char>(byte);
        digest *= 0x100000001b3;  // the FNV prime
    }
    return digest;
}

}  // namespace strovane::compare
