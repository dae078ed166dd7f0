#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace strovane::compare {

// A file named in UTF-8, as the file calls take it in any script (UTF-16
// on Windows, the same bytes elsewhere).
std::filesystem::path file_path(const std::string& utf8_name);

// Whether the last part of a file argument holds '*' or '?'.
bool has_wildcard(const std::string& utf8_name);

// The files that a wildcard argument names, for a shell that leaves the
// expansion to the program: '*' stands for any run of characters and '?'
// for one character (not byte), in the argument's last part only; letters
// match in either case, as Windows file systems compare names (Latin,
// Greek and Cyrillic by Unicode's simple case mapping).
// Directories are left out; the names come sorted, each behind the
// argument's own folder text. Empty when nothing matches.
std::vector<std::string> matching_files(const std::string& utf8_pattern);

// A name for a new page beside `first_input` that names no file yet:
// "strovane-compare.html", then "strovane-compare (2).html" and so on.
std::string free_page_beside(const std::string& first_input);

}  // namespace strovane::compare
