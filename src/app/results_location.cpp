/*
 * Names a run's results file and opens it. The start time gives the time stamp and the first name,
 * open_free_results_file tries that name and then numbered ones, and results_path joins the name
 * left in the buffer to a directory.
 */
#include "app/results_location.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.hpp"

namespace strovane {

std::tm local_start_time() { return local_time(std::time(nullptr)); }

void build_results_file_name(const std::tm& start, char (&time_stamp)[name_buffer_size],
                             char (&results_file_name)[name_buffer_size]) {
    std::strftime(time_stamp, sizeof time_stamp, time_stamp_format, &start);
    std::snprintf(results_file_name, sizeof results_file_name, "%s%s", results_name_start, time_stamp);
}

bool open_free_results_file(results_file& results_stream, char (&results_file_name)[name_buffer_size]) {
    static constexpr char extension[] = ".txt";
    const std::string first(results_file_name);
    // The name must end in the extension: sizeof counts the terminating zero, so 5 - 1 = 4
    // characters are cut.
    const std::string stem = first.substr(0, first.size() - (sizeof extension - 1));
    for (int copy = 1; copy <= last_results_copy; ++copy) {
        if (copy > 1) {
            std::snprintf(results_file_name, sizeof results_file_name, "%s (%d)%s", stem.c_str(), copy, extension);
        }
        results_stream.open(results_file_name);
        if (results_stream.is_open()) {
            return true;
        }
        // Only a taken name leads to another try; any other error ends the search with errno kept
        // for the caller.
        if (errno != EEXIST) {
            return false;
        }
    }
    // Every copy's name is someone's file: the name to show is the run's
    // own, not the last one tried.
    std::snprintf(results_file_name, sizeof results_file_name, "%s", first.c_str());
    // Set again because the calls since the failed open may have changed errno.
    errno = EEXIST;
    return false;
}

std::string results_path(const char* directory, const char* results_file_name, char separator) {
    std::string path = directory != nullptr ? directory : "(null)";
    // The empty test comes first because back() on an empty string is undefined.
    if (path.empty() || path.back() != separator) {
        path += separator;
    }
    path += results_file_name;
    return path;
}

}  // namespace strovane
