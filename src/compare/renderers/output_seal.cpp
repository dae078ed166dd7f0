#include "compare/renderers/output_seal.hpp"

namespace strovane::compare {
namespace {

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The bytes a seal line of `form` takes.
std::size_t seal_size_of(const seal_form& form) {
    return std::string_view(form.before).size() + digest_digits + std::string_view(form.after).size();
}

// The seal line of `body` in `form`.
std::string seal_line(const seal_form& form, std::string_view body) {
    return form.before + digest_text(content_digest(body)) + form.after;
}

}  // namespace

std::string sealed(std::string_view start, const seal_form& form, std::string_view rest) {
    return std::string(start) + seal_line(form, rest) + std::string(rest);
}

bool seal_holds(std::string_view content, std::string_view start, const seal_form& form) {
    const std::size_t seal_size = seal_size_of(form);
    // The length is checked first, so the substr calls below cannot start past the end of a short
    // content.
    if (content.size() < start.size() + seal_size || !starts_with(content, start)) {
        return false;
    }
    return content.substr(start.size(), seal_size) == seal_line(form, content.substr(start.size() + seal_size));
}

std::string sealed_at_end(std::string_view body, const seal_form& form) {
    return std::string(body) + seal_line(form, body);
}

bool end_seal_holds(std::string_view content, const seal_form& form) {
    const std::size_t seal_size = seal_size_of(form);
    if (content.size() < seal_size) {
        return false;
    }
    // The seal's fixed size alone marks where the body ends; no search is made, so a similar line
    // inside the body does no harm.
    const std::string_view body = content.substr(0, content.size() - seal_size);
    return content.substr(body.size()) == seal_line(form, body);
}

}  // namespace strovane::compare
