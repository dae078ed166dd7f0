#include "support/results_files.hpp"

#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/results_location.hpp"
#include "support/scratch_directory.hpp"

namespace strovane::test_support {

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

}  // namespace strovane::test_support
