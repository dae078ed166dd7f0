#pragma once

#include <ctime>

namespace strovane {

// `moment` by the local time-zone rules, thread-safely.
std::tm local_time(std::time_t moment);

// The separator between a directory and a file name in a path shown to
// people.
#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif

}  // namespace strovane
