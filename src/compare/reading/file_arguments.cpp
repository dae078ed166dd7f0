#include "compare/reading/file_arguments.hpp"

#include <algorithm>
#include <system_error>

#include "compare/reading/utf8_text.hpp"
#include "platform/system_file.hpp"

namespace strovane::compare {
namespace {

// Where the last part of a name begins: after its last separator of either
// kind (Windows takes both).
std::size_t last_part(const std::string& name) {
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

// A letter's small form by Unicode's simple case mapping, as Windows file
// systems compare names, for the scripts of most users' folder names:
// Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic. Other
// characters stand for themselves.
char32_t folded(char32_t point) {
    if ((point >= U'A' && point <= U'Z') || (point >= 0xC0 && point <= 0xDE && point != 0xD7)) {
        return point + 0x20;  // ASCII and Latin-1: A-Z, À-Þ but ×
    }
    if (point >= 0x100 && point <= 0x17F) {
        // Latin Extended-A: capital and small side by side, the capital on
        // the even code point except in the two runs that start odd.
        if (point == 0x130 || point == 0x131 || point == 0x138 || point == 0x149 || point == 0x17F) {
            return point;  // İ, ı, ĸ, ŉ, ſ have no partner in the pairs
        }
        if (point == 0x178) {
            return 0xFF;  // Ÿ, whose small form is in Latin-1
        }
        const bool odd_capitals = (point >= 0x139 && point <= 0x148) || (point >= 0x179 && point <= 0x17E);
        const bool capital = odd_capitals ? point % 2 == 1 : point % 2 == 0;
        return capital ? point + 1 : point;
    }
    if (point >= 0x391 && point <= 0x3AB && point != 0x3A2) {
        return point + 0x20;  // Greek capitals Α-Ϋ
    }
    if (point == 0x3C2) {
        return 0x3C3;  // final sigma is sigma
    }
    switch (point) {
        case 0x386:
            return 0x3AC;
        case 0x388:
            return 0x3AD;
        case 0x389:
            return 0x3AE;
        case 0x38A:
            return 0x3AF;
        case 0x38C:
            return 0x3CC;
        case 0x38E:
            return 0x3CD;
        case 0x38F:
            return 0x3CE;
        default:
            break;
    }
    if (point >= 0x410 && point <= 0x42F) {
        return point + 0x20;  // Cyrillic А-Я
    }
    if (point >= 0x400 && point <= 0x40F) {
        return point + 0x50;  // Cyrillic Ѐ-Џ
    }
    return point;
}

// '*' and '?' against a whole name, the usual way: on a mismatch after a
// '*', that '*' takes one character more.
bool matches(const std::u32string& pattern, const std::u32string& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::u32string::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            star_name = n;
        } else if (star != std::u32string::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

std::filesystem::path file_path(const std::string& utf8_name) {
    const std::string name = system_file::long_name_form(utf8_name);
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool has_wildcard(const std::string& utf8_name) {
    return utf8_name.find_first_of("*?", last_part(utf8_name)) != std::string::npos;
}

std::vector<std::string> matching_files(const std::string& utf8_pattern) {
    const std::size_t name_start = last_part(utf8_pattern);
    const std::string folder = utf8_pattern.substr(0, name_start);
    const std::u32string pattern = code_points(utf8_pattern.substr(name_start));
    std::vector<std::string> names;
    for (const std::string& name : system_file::file_names_in(folder.empty() ? "." : folder)) {
        if (matches(pattern, code_points(name))) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        name = folder + name;
    }
    return names;
}

std::string free_page_beside(const std::string& first_input) {
    const std::string folder = first_input.substr(0, last_part(first_input));
    for (int copy = 1;; ++copy) {
        std::string page = folder + (copy == 1 ? std::string("strovane-compare.html")
                                               : "strovane-compare (" + std::to_string(copy) + ").html");
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file_path(page), error))) {
            return page;
        }
    }
}

}  // namespace strovane::compare
