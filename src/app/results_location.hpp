#pragma once

#include <ctime>
#include <string>

#include "platform/local_time.hpp"

namespace strovane {


inline constexpr std::size_t name_buffer_size = 1024;

// Reads the calendar clock once and converts it by the local time-zone rules.
std::tm local_start_time();

// "local date YYYY.MM.DD time HH.MM.SS.txt" into `time_stamp`, then
// "results_strovane_windows_mac_mx @ " and that text into `results_file_name`.
void build_results_file_name(const std::tm& start, char (&time_stamp)[name_buffer_size],
                             char (&results_file_name)[name_buffer_size]);

// The whole path of the results file, never shortened: the directory (or
// "(null)" when it is unknown), one separator unless the directory already
// ends with one, and the file name.
std::string results_path(const char* directory, const char* results_file_name, char separator = path_separator);

// `text` with every control byte (below 0x20, and 0x7F) written as \xHH, so
// that a folder name holding a newline or a terminal's escape sequence shows
// as what it is; every other byte, UTF-8 included, stays as it is.
std::string printable(const std::string& text);

}  // namespace strovane
