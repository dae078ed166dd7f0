#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/system_file.hpp"

// Which results file is a run's own. The benchmark's report names it for
// people, with its folder shown escaped where the folder's name holds a
// control or invisible character; strovane-rounds finds it instead as the
// one results file that appeared in the run's folder while the run ran,
// and takes nothing from the report but the file's own name, which the
// benchmark makes in plain ASCII, to check against.
namespace strovane::rounds {

// The results files in a folder, by name, with what each is (identity).
using results_files = std::map<std::string, system_file::file_identity>;
results_files results_files_in(const std::string& folder);

// The results files that are in `folder` now and were not in `before` (by
// name, or by identity under the same name), each as folder and name.
std::vector<std::string> results_files_since(const std::string& folder, const results_files& before);

// The run's own results file into `path`: the one that appeared in `folder`
// since `before`, whose name is the one `report` names. Why it is none, or
// "" where it is found.
std::string run_results_file(const std::string& folder, const results_files& before, const std::string& report,
                             std::string& path);

}  // namespace strovane::rounds
