#include "compare/output_file.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "compare/file_arguments.hpp"

namespace strovane::compare {
namespace {

namespace fs = std::filesystem;

// A marker stands at an output's start: a page's head, a CSV's first line,
// a JSON's first member.
constexpr std::streamsize marker_search_size = 4096;

bool holds_marker(const fs::path& file, const std::string& marker) {
    std::ifstream in(file, std::ios::binary);
    std::string start(static_cast<std::size_t>(marker_search_size), '\0');
    in.read(start.data(), marker_search_size);
    start.resize(static_cast<std::size_t>(in.gcount()));
    return start.find(marker) != std::string::npos;
}

}  // namespace

std::string output_target_refusal(const std::string& target, const std::string& marker, const std::string& kind) {
    const fs::path file = file_path(target);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found) {
        return "";
    }
    if (error) {
        return "cannot be examined (" + error.message() + ")";
    }
    if (status.type() == fs::file_type::symlink) {
        return "is a link; a " + kind + " is never written through one";
    }
    if (status.type() != fs::file_type::regular) {
        return "is not a regular file";
    }
    if (fs::hard_link_count(file, error) > 1) {
        return "has another name too (a hard link)";
    }
    if (!holds_marker(file, marker)) {
        return "is not a " + kind + " of strovane-compare";
    }
    return "";
}

bool write_output(const std::string& target, const std::string& text, std::string& why) {
    std::string fresh;
    std::error_code error;
    for (int copy = 1; fresh.empty(); ++copy) {
        const std::string candidate = target + ".new" + (copy > 1 ? std::to_string(copy) : "");
        if (!fs::exists(fs::symlink_status(file_path(candidate), error))) {
            fresh = candidate;
        }
    }
    {
        std::ofstream out(file_path(fresh), std::ios::binary);
        out << text;
        out.close();
        if (!out) {
            why = "cannot write " + fresh;
            fs::remove(file_path(fresh), error);
            return false;
        }
    }
    fs::rename(file_path(fresh), file_path(target), error);
    if (error) {
        why = "cannot put the new file in place (" + error.message() + ")";
        fs::remove(file_path(fresh), error);
        return false;
    }
    return true;
}

}  // namespace strovane::compare
