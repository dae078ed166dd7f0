#include "support/strovane_program.hpp"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/results_location.hpp"
#include "app/run_sequence.hpp"
#include "phases/run_state.hpp"
#include "support/scratch_directory.hpp"

namespace strovane::test_support {

namespace {

// A program built here, started through the emulator where the tests run
// under one.
program_run run_built(const std::string& program, const program_start& start) {
#ifdef STROVANE_LAUNCHER
    // "emulator|its arguments": the emulator runs the program.
    std::vector<std::string> launcher;
    const std::string joined = STROVANE_LAUNCHER;
    for (std::size_t begin = 0, end; begin <= joined.size(); begin = end + 1) {
        end = joined.find('|', begin);
        end = end == std::string::npos ? joined.size() : end;
        launcher.push_back(joined.substr(begin, end - begin));
    }
    program_start launched = start;
    launched.arguments.insert(launched.arguments.begin(), program);
    launched.arguments.insert(launched.arguments.begin(), launcher.begin() + 1, launcher.end());
    return run_program(launcher.front(), launched);
#else
    return run_program(program, start);
#endif
}

}  // namespace

program_run run_strovane(const program_start& start) { return run_built(STROVANE_BINARY, start); }

program_run run_strovane_small(const run_counts& counts, const program_start& start) {
    program_start counted = start;
    counted.arguments = {std::to_string(counts.handling_iterations), std::to_string(counts.access.file_bytes),
                         std::to_string(counts.access.second_pass_bytes), std::to_string(counts.bulk_bytes)};
    return run_built(STROVANE_SMALL_COUNTS_BINARY, counted);
}

program_run run_strovane_compare(const program_start& start) { return run_built(STROVANE_COMPARE_BINARY, start); }

bool is_results_file_name(const std::string& name) {
    // The program's own name for some time, without its extension; a digit
    // in it stands for any digit (the name's fixed text has none). A run that
    // found the name taken adds " (N)" before the extension.
    std::tm some_time{};
    some_time.tm_year = 2024 - 1900;
    some_time.tm_mday = 1;
    char time_stamp[name_buffer_size];
    char example[name_buffer_size];
    build_results_file_name(some_time, time_stamp, example);
    const std::string shape = std::string(example).substr(0, std::strlen(example) - 4);
    if (name.size() < shape.size() + 4 || name.compare(name.size() - 4, 4, ".txt") != 0) {
        return false;
    }
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = 0; at < shape.size(); ++at) {
        const bool matches = is_digit(shape[at]) ? is_digit(name[at]) : name[at] == shape[at];
        if (!matches) {
            return false;
        }
    }
    const std::string copy = name.substr(shape.size(), name.size() - 4 - shape.size());
    return copy.empty() || (copy.size() > 3 && copy.compare(0, 2, " (") == 0 && copy.back() == ')' &&
                            copy.find_first_not_of("0123456789", 2) == copy.size() - 1);
}

std::string results_file_in(const std::string& directory) {
    for (const std::string& name : scratch_directory::entries_of(directory)) {
        // The run's own file, not a link placed under a name it might take.
        if (is_results_file_name(name) &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(directory + "/" + name))) {
            return name;
        }
    }
    return "";
}

std::vector<std::string> small_results_files(const scratch_directory& directory, int runs) {
    std::vector<std::string> files;
    for (int run = 0; run < runs; ++run) {
        const std::string place = directory.file("run" + std::to_string(run));
        std::filesystem::create_directory(place);
        current_directory inside(place);
        std::ostringstream console;
        std::ostringstream errors;
        std::istringstream input("\n");
        run_sequence(run_counts{16, access_counts{4096, 2048}, 8192, 2}, console, errors, input);
        const std::string name = results_file_in(place);
        if (!name.empty()) {
            files.push_back(place + "/" + name);
        }
    }
    return files;
}

}  // namespace strovane::test_support
