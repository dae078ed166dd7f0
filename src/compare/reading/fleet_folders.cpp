#include "compare/reading/fleet_folders.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "compare/reading/file_arguments.hpp"
#include "compare/reading/results_reading.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

namespace fs = std::filesystem;

std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The entries of a folder, by name: "" in `problem` where it cannot be read.
struct entry {
    std::string name;
    bool folder = false;
};
std::vector<entry> entries_of(const std::string& utf8_folder, std::string& problem) {
    std::vector<entry> found;
    std::error_code error;
    for (fs::directory_iterator at(file_path(utf8_folder), error), end; !error && at != end; at.increment(error)) {
        std::error_code kind_error;
        found.push_back({utf8_of(at->path().filename()), at->is_directory(kind_error)});
    }
    if (error) {
        problem = terminal_safe(utf8_folder, shown_name_bytes) + ": cannot be read (" + error.message() + ")";
    }
    std::sort(found.begin(), found.end(), [](const entry& one, const entry& other) { return one.name < other.name; });
    return found;
}

std::string inside(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == system_file::path_separator);
    return folder + (separated ? "" : std::string(1, system_file::path_separator)) + name;
}

// The folder's own name, as a label: its last part, whatever separators
// or "." stand after it.
std::string own_name(const std::string& utf8_folder) {
    std::error_code error;
    const fs::path whole = fs::absolute(file_path(utf8_folder), error).lexically_normal();
    fs::path name = whole.filename();
    if (name.empty()) {
        name = whole.parent_path().filename();
    }
    return name.empty() ? utf8_folder : utf8_of(name);
}

}  // namespace

folder_runs runs_in_folder(const std::string& utf8_folder, const std::string& label) {
    folder_runs runs;
    std::string problem;
    const std::vector<entry> entries = entries_of(utf8_folder, problem);
    if (!problem.empty()) {
        runs.problems.push_back(problem);
        return runs;
    }
    const std::string folder_label = label.empty() ? own_name(utf8_folder) : label;
    const auto too_many = [&] {
        if (runs.inputs.size() < most_fleet_files) {
            return false;
        }
        runs.problems.push_back(terminal_safe(utf8_folder, shown_name_bytes) + ": more than " +
                                std::to_string(most_fleet_files) + " results files; the rest are left out");
        return true;
    };
    for (const entry& each : entries) {
        if (each.name.empty() || each.name.front() == '.') {
            continue;
        }
        const std::string path = inside(utf8_folder, each.name);
        if (!each.folder && is_results_file_name(each.name)) {
            if (too_many()) {
                return runs;
            }
            runs.inputs.emplace_back(folder_label, path);
            continue;
        }
        if (!each.folder || !label.empty()) {
            runs.problems.push_back(terminal_safe(path, shown_name_bytes) +
                                    (each.folder ? " is a folder, and the runs of a labelled folder are its own "
                                                   "results files"
                                                 : " is neither a machine's folder nor a results file") +
                                    "; it is left out");
            continue;
        }
        std::string machine_problem;
        std::size_t files = 0;
        for (const entry& inner : entries_of(path, machine_problem)) {
            if (!inner.folder && is_results_file_name(inner.name)) {
                if (too_many()) {
                    return runs;
                }
                runs.inputs.emplace_back(each.name, inside(path, inner.name));
                ++files;
            }
        }
        if (!machine_problem.empty()) {
            runs.problems.push_back(machine_problem + "; that machine is left out");
        } else if (files == 0) {
            runs.problems.push_back(terminal_safe(path, shown_name_bytes) +
                                    " holds no results file; that machine is left out");
        } else {
            runs.machine_folders.emplace_back(each.name, path);
        }
    }
    if (runs.inputs.empty() && runs.problems.empty()) {
        runs.problems.push_back(terminal_safe(utf8_folder, shown_name_bytes) +
                                " holds no results file and no folder of a machine's");
    }
    return runs;
}

}  // namespace strovane::compare
