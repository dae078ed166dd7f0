#pragma once

#include <ctime>
#include <string>

#include "io/results_file.hpp"
#include "layout/report_layout.hpp"
#include "platform/clock.hpp"
#include "platform/system_file.hpp"

namespace strovane {

inline constexpr std::size_t name_buffer_size = 1024;

// A results file's name, as the layout holds it: the tests use it too.
using layout::results_name_start;
using layout::time_stamp_format;

// Reads the calendar clock once and converts it by the local time-zone rules.
std::tm local_start_time();

// The start time in `time_stamp_format` into `time_stamp`, then
// `results_name_start` and that text into `results_file_name`.
void build_results_file_name(const std::tm& start, char (&time_stamp)[name_buffer_size],
                             char (&results_file_name)[name_buffer_size]);

// Runs whose local start times fall in the same second (a clock set back,
// the hour repeated in autumn, two machines writing to one shared folder)
// each keep their own results file: the first free one of
// `results_file_name`, then "... time HH.MM.SS (2).txt", "(3)" and so on up
// to `last_results_copy`. `results_file_name` is left holding the name
// opened, or the one that failed; false, with errno, when none could be
// made: EEXIST, and the first name again, when every copy's name is taken.
inline constexpr int last_results_copy = 9999;
bool open_free_results_file(results_file& results_stream, char (&results_file_name)[name_buffer_size]);

// The whole path of the results file, never shortened: the directory (or
// "(null)" when it is unknown), one separator unless the directory already
// ends with one, and the file name.
std::string results_path(const char* directory, const char* results_file_name,
                         char separator = system_file::path_separator);

}  // namespace strovane
