/*
 * Marks a text with a digest of its own content, so that a later change to the digested part can
 * be told. The seal is the digest in hex between the form's `before` and `after`, set either
 * behind a known start or at the very end. Each check recomputes the digest over the same bytes as
 * its writer, so the two must change together.
 */
#include "compare/output_seal.hpp"

namespace strovane::compare {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";
constexpr std::size_t digest_digits = 16;

std::string hex_of(std::uint64_t value) {
    std::string hex(digest_digits, '0');
    // Filled from the last digit back, which keeps leading zeros: 0x2a gives fourteen zeros, then
    // "2a".
    for (std::size_t at = digest_digits; at > 0; --at) {
        hex[at - 1] = hex_digits[value & 0x0F];
        value >>= 4;
    }
    return hex;
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::uint64_t content_digest(std::string_view text) {
    std::uint64_t digest = 0xcbf29ce484222325;  // the FNV offset basis
    for (const char byte : text) {
        // Without the cast, bytes above 0x7F would be sign-extended where char is signed, giving
        // another digest there.
        digest ^= static_cast<unsigned char>(byte);
        digest *= 0x100000001b3;  // the FNV prime
    }
    return digest;
}

std::string sealed(std::string_view start, const seal_form& form, std::string_view rest) {
    std::string text(start);
    text += form.before;
    // Only `rest` is digested; seal_holds compares `start` literally.
    text += hex_of(content_digest(rest));
    text += form.after;
    text += rest;
    return text;
}

bool seal_holds(std::string_view content, std::string_view start, const seal_form& form) {
    const std::string_view before = form.before;
    const std::string_view after = form.after;
    if (!starts_with(content, start) || !starts_with(content.substr(start.size()), before)) {
        return false;
    }
    const std::string_view rest = content.substr(start.size() + before.size());
    // The size is tested first because substr throws when it starts past the end.
    if (rest.size() < digest_digits || !starts_with(rest.substr(digest_digits), after)) {
        return false;
    }
    return rest.substr(0, digest_digits) == hex_of(content_digest(rest.substr(digest_digits + after.size())));
}

std::string sealed_at_end(std::string_view body, const seal_form& form) {
    std::string text(body);
    text += form.before;
    text += hex_of(content_digest(body));
    text += form.after;
    return text;
}

bool end_seal_holds(std::string_view content, const seal_form& form) {
    const std::string_view before = form.before;
    const std::string_view after = form.after;
    const std::size_t seal_size = before.size() + digest_digits + after.size();
    // Shorter content would make the subtraction below wrap round.
    if (content.size() < seal_size) {
        return false;
    }
    // The seal is located by its length from the end, so `before` may also occur in the body.
    const std::string_view body = content.substr(0, content.size() - seal_size);
    const std::string_view seal = content.substr(body.size());
    return starts_with(seal, before) && seal.substr(before.size() + digest_digits) == after &&
           seal.substr(before.size(), digest_digits) == hex_of(content_digest(body));
}

}  // namespace strovane::compare
