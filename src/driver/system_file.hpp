#pragma once

#include <cstdint>

namespace strovane {

// The operating system's own file calls, binary and without any sharing
// restriction (other handles may read, write or open the file meanwhile).
// Each returns what the system returned and leaves its reason in errno.
namespace system_file {

inline constexpr int no_handle = -1;

int open_for_writing(const char* file_name);  // creates or truncates
int open_for_reading(const char* file_name);
std::int64_t write_some(int handle, const char* data, std::int64_t size);
std::int64_t read_some(int handle, char* data, std::int64_t size);

enum class origin { beginning, current, end };
std::int64_t seek(int handle, std::int64_t offset, origin from);

int close(int handle);

}  // namespace system_file
}  // namespace strovane
