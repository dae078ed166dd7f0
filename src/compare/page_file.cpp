/*
 * Decides whether a page may go under a name, and puts it there. The check passes a free name, or
 * a regular file with a single name whose first bytes hold the page marker. Writing fills a new
 * file beside the target and then renames it over the target; it does not repeat the check, so
 * page_target_refusal has to be asked first.
 */
#include "compare/page_file.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "compare/file_arguments.hpp"
#include "compare/html_page.hpp"

namespace strovane::compare {
namespace {

namespace fs = std::filesystem;

// The marker stands in a page's head, well inside its first bytes.
constexpr std::streamsize marker_search_size = 4096;

bool holds_page_marker(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(static_cast<std::size_t>(marker_search_size), '\0');
    in.read(start.data(), marker_search_size);
    // A file shorter than 4096 bytes is cut to what was read; otherwise the zero padding would be
    // searched too.
    start.resize(static_cast<std::size_t>(in.gcount()));
    return start.find(page_marker) != std::string::npos;
}

}  // namespace

std::string page_target_refusal(const std::string& target) {
    const fs::path file = file_path(target);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    // Tested before the error code, which may be set for a missing name as well.
    if (status.type() == fs::file_type::not_found) {
        return "";
    }
    if (error) {
        return "cannot be examined (" + error.message() + ")";
    }
    if (status.type() == fs::file_type::symlink) {
        return "is a link; a page is never written through one";
    }
    if (status.type() != fs::file_type::regular) {
        return "is not a regular file";
    }
    if (fs::hard_link_count(file, error) > 1) {
        return "has another name too (a hard link)";
    }
    if (!holds_page_marker(file)) {
        return "is not a page of strovane-compare";
    }
    return "";
}

bool write_page(const std::string& target, const std::string& page, std::string& why) {
    std::string fresh;
    std::error_code error;
    for (int copy = 1; fresh.empty(); ++copy) {
        // For "out.html" the first try is "out.html.new", the next "out.html.new2".
        const std::string candidate = target + ".new" + (copy > 1 ? std::to_string(copy) : "");
        if (!fs::exists(fs::symlink_status(file_path(candidate), error))) {
            fresh = candidate;
        }
    }
    {
        std::ofstream out(file_path(fresh), std::ios::binary);
        out << page;
        // Closing flushes the buffer, so a full disk shows in the stream's state before the
        // rename.
        out.close();
        if (!out) {
            why = "cannot write " + fresh;
            fs::remove(file_path(fresh), error);
            return false;
        }
    }
    fs::rename(file_path(fresh), file_path(target), error);
    if (error) {
        why = "cannot put the page in place (" + error.message() + ")";
        fs::remove(file_path(fresh), error);
        return false;
    }
    return true;
}

}  // namespace strovane::compare
