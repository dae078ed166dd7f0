#include "compare/reading/inventory_groups.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

constexpr std::int64_t largest_inventory = 16 * 1024 * 1024;
constexpr std::size_t longest_inventory_line = 4096;

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The hosts a pattern names: itself, or a numbered range's every host with
// the digits as wide as its first bound's ("web[01:03]" web01 to web03).
// None where the range is no range of numbers or names more than `room`.
std::optional<std::vector<std::string>> hosts_of(const std::string& pattern, std::size_t room) {
    const std::size_t open = pattern.find('[');
    if (open == std::string::npos) {
        return std::vector<std::string>{pattern};
    }
    const std::size_t colon = pattern.find(':', open);
    const std::size_t close = pattern.find(']', open);
    if (colon == std::string::npos || close == std::string::npos || colon > close) {
        return std::nullopt;
    }
    const std::string first = pattern.substr(open + 1, colon - open - 1);
    const std::string last = pattern.substr(colon + 1, close - colon - 1);
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(first) || !digits(last) || std::stol(last) < std::stol(first) ||
        static_cast<std::size_t>(std::stol(last) - std::stol(first) + 1) > room) {
        return std::nullopt;
    }
    std::vector<std::string> hosts;
    for (long number = std::stol(first); number <= std::stol(last); ++number) {
        std::string shown = std::to_string(number);
        shown.insert(0, first.size() > shown.size() ? first.size() - shown.size() : 0, '0');
        hosts.push_back(pattern.substr(0, open) + shown + pattern.substr(close + 1));
    }
    return hosts;
}

}  // namespace

inventory_groups read_inventory_groups(const std::string& utf8_file) {
    inventory_groups groups;
    const std::string shown = terminal_safe(utf8_file, shown_name_bytes);
    const std::size_t dot = utf8_file.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : utf8_file.substr(dot);
    if (extension == ".yml" || extension == ".yaml" || extension == ".json") {
        groups.problems.push_back(shown + ": an inventory in " + extension.substr(1) +
                                  "; --group reads the INI form (ansible-inventory -i " + shown +
                                  " --list shows its groups)");
        return groups;
    }
    // Only a regular file is read, no larger than any inventory is.
    const int handle = system_file::open_named_for_reading(utf8_file.c_str());
    if (handle == system_file::no_handle) {
        groups.problems.push_back(shown + ": cannot be read (" + std::strerror(errno) + ")");
        return groups;
    }
    const std::int64_t size = system_file::size_of(handle);
    if (size < 0 || size > largest_inventory) {
        system_file::close(handle);
        groups.problems.push_back(shown + ": " +
                                  (size < 0 ? std::string("its size cannot be told")
                                            : "more than " + std::to_string(largest_inventory) + " bytes") +
                                  "; no inventory is so large");
        return groups;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = system_file::read_up_to(handle, content.data(), size);
    system_file::close(handle);
    if (got < 0) {
        groups.problems.push_back(shown + ": cannot be read (" + std::strerror(errno) + ")");
        return groups;
    }
    content.resize(static_cast<std::size_t>(got));
    std::istringstream lines(content);
    std::string line;
    std::string group;  // "" in a section that lists no host
    std::size_t number = 0;
    std::size_t hosts = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = shown + ":" + std::to_string(number) + ": ";
        if (line.size() > longest_inventory_line) {
            groups.problems.push_back(where + "a line of " + std::to_string(line.size()) + " bytes; it is left out");
            continue;
        }
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') {
            continue;
        }
        if (text[0] == '[') {
            const std::size_t close = text.find(']');
            const std::string name = close == std::string::npos ? "" : text.substr(1, close - 1);
            group = name.find(':') == std::string::npos ? name : "";
            continue;
        }
        if (group.empty()) {
            continue;
        }
        const std::string pattern = text.substr(0, text.find_first_of(" \t"));
        const std::optional<std::vector<std::string>> named = hosts_of(pattern, most_inventory_hosts - hosts);
        if (!named) {
            groups.problems.push_back(where + "\"" + terminal_safe(pattern, 80) +
                                      "\" is no host and no range of numbered hosts this reads; it is left out");
            continue;
        }
        for (const std::string& host : *named) {
            ++hosts;
            const auto [found, added] = groups.group_of.emplace(host, group);
            if (!added && found->second != group) {
                groups.notes.push_back(where + terminal_safe(host, shown_name_bytes) + " is in " +
                                       terminal_safe(found->second, 80) + " and in " + terminal_safe(group, 80) +
                                       "; its runs are counted in " + terminal_safe(found->second, 80));
            }
        }
    }
    groups.read = true;
    return groups;
}

}  // namespace strovane::compare
