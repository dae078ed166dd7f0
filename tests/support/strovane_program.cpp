#include "support/strovane_program.hpp"

#include <regex>
#include <thread>

#include "support/scratch_directory.hpp"

namespace strovane::testing {

program_run run_strovane(const program_start& start) { return run_program(STROVANE_BINARY, start); }

int processors() { return static_cast<int>(std::thread::hardware_concurrency()); }

bool is_results_file_name(const std::string& name) {
    static const std::regex pattern(
        R"(results_strovane_windows_mac_mx @ local date \d{4}\.\d{2}\.\d{2} time \d{2}\.\d{2}\.\d{2}\.txt)");
    return std::regex_match(name, pattern);
}

std::string results_file_in(const std::string& directory) {
    for (const std::string& name : scratch_directory::entries_of(directory)) {
        if (is_results_file_name(name)) {
            return name;
        }
    }
    return "";
}

std::vector<std::string> scratch_file_names(int threads) {
    std::vector<std::string> names = {"data-windows-mac-mx", "data-windows-mac-mx.tmp"};
    for (int thread = 0; thread < threads; ++thread) {
        names.push_back("data-windows-mac-mx-" + std::to_string(thread));
        names.push_back("data-windows-mac-mx-" + std::to_string(thread) + ".tmp");
    }
    return names;
}

}  // namespace strovane::testing
