#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compare/reading/content_digest.hpp"

namespace strovane::compare {

// A page or JSON export carries a seal: right after its marker, a line with
// a digest of everything after that line. A file whose seal no longer holds
// was edited since it was written, and is the user's.

// How one kind of output holds its seal: the line's text before and after
// the digest's 16 hex digits.
struct seal_form {
    const char* before;
    const char* after;
};

// `start`, the seal line of `rest`, then `rest`.
std::string sealed(std::string_view start, const seal_form& form, std::string_view rest);

// Whether `content` is `start`, a seal line, and a rest whose digest is the
// sealed one.
bool seal_holds(std::string_view content, std::string_view start, const seal_form& form);

// A CSV export carries its seal in its last row instead, since its first
// line is the header every reader takes the columns from.

// `body`, then a last line with the digest of `body`.
std::string sealed_at_end(std::string_view body, const seal_form& form);

// Whether `content` is a body and a last seal line whose digest is the
// body's.
bool end_seal_holds(std::string_view content, const seal_form& form);

}  // namespace strovane::compare
