#include "rounds/run_results_file.hpp"

#include <vector>

#include "compare/reading/results_reading.hpp"
#include "platform/terminal.hpp"
#include "rounds/rounds_texts.hpp"

namespace strovane::rounds {
namespace {

// The results file names the report's path line may end in, after either
// separator, nearest the line's start first: none where the report has no
// such line. The path is the run's folder and the file's name, and a
// folder's name may hold a line break (Linux allows one, and a benchmark
// need not escape it), even one right after a results file's name, so the
// line is read to every line end at which what it holds ends in a results
// file's name; where none does, its first line's last name.
std::vector<std::string> named_file_names(const std::string& report) {
    const std::size_t at = report.rfind(compare::results_path_lead);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + sizeof compare::results_path_lead - 1;
    std::vector<std::string> names;
    std::string first_line;
    for (std::size_t end = report.find('\n', start);; end = report.find('\n', end + 1)) {
        std::string path = report.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!path.empty() && path.back() == '\r') {
            path.pop_back();
        }
        const std::size_t last_separator = path.find_last_of("/\\");
        std::string name = last_separator == std::string::npos ? path : path.substr(last_separator + 1);
        if (first_line.empty()) {
            first_line = name;
        }
        if (compare::is_results_file_name(name)) {
            names.push_back(name);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    if (names.empty()) {
        names.push_back(first_line);
    }
    return names;
}

}  // namespace

results_files results_files_in(const std::string& folder) {
    results_files found;
    for (const std::string& name : system_file::file_names_in(folder)) {
        if (compare::is_results_file_name(name)) {
            found[name] = system_file::identity_of_named(system_file::path_in(folder, name).c_str());
        }
    }
    return found;
}

std::vector<std::string> results_files_since(const std::string& folder, const results_files& before) {
    std::vector<std::string> appeared;
    for (const auto& [name, identity] : results_files_in(folder)) {
        const auto earlier = before.find(name);
        // Where the system cannot tell identities, a name that was there is
        // the same file.
        const bool same =
            earlier != before.end() && (!identity.known || !earlier->second.known || identity == earlier->second);
        if (!same) {
            appeared.push_back(system_file::path_in(folder, name));
        }
    }
    return appeared;
}

std::string run_results_file(const std::string& folder, const results_files& before, const std::string& report,
                             std::string& path) {
    const std::vector<std::string> names = named_file_names(report);
    if (names.empty()) {
        return "the benchmark's report names no results file";
    }
    std::string named = names.front();
    const std::vector<std::string> appeared = results_files_since(folder, before);
    if (appeared.empty()) {
        return "no results file appeared in its folder during the run (its report names \"" + shown(named) +
               "\"); nothing else is taken";
    }
    if (appeared.size() > 1) {
        return std::to_string(appeared.size()) +
               " results files appeared in its folder during the run (another program running there?); none is "
               "taken";
    }
    // The name the line ends in is the one of the file that appeared, where
    // any is.
    for (const std::string& each : names) {
        named = appeared.front() == system_file::path_in(folder, each) ? each : named;
    }
    if (appeared.front() != system_file::path_in(folder, named)) {
        return "its report names \"" + shown(named) + "\", but the results file that appeared in its folder is " +
               shown(appeared.front()) + "; neither is taken";
    }
    path = appeared.front();
    return "";
}

}  // namespace strovane::rounds
