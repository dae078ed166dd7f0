#include "compare/renderers/html_text.hpp"

namespace strovane::compare {

std::string html_escaped(const std::string& text) {
    std::string out;
    for (const char character : text) {
        switch (character) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += character;
        }
    }
    return out;
}

}  // namespace strovane::compare
