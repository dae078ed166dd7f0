#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace strovane::compare {

// The runs a folder given as an argument holds. A fleet's folder (as the
// playbook brings its hosts' runs home, `fleet/<host>/`) gives a label per
// folder in it, named by the folder, its results files the machine's runs;
// results files in the folder itself are labelled by the folder's own name,
// so that `disk/ ram/` compares two folders of runs. A label given
// (`LABEL=FOLDER`) takes the results files in the folder alone. A folder in
// it with no results file, or an entry that is neither a folder nor a
// results file, is named and left out; names that start with '.' (a
// system's own) are passed over.
struct folder_runs {
    std::vector<std::pair<std::string, std::string>> inputs;  // label, file
    std::vector<std::string> problems;                        // each naming what it is about
    // The folders in it that gave runs, a fleet's machines: each one's label
    // and folder.
    std::vector<std::pair<std::string, std::string>> machine_folders;
};
folder_runs runs_in_folder(const std::string& utf8_folder, const std::string& label);

// Past this many results files a folder is no fleet this program reads.
inline constexpr std::size_t most_fleet_files = 1000000;

}  // namespace strovane::compare
