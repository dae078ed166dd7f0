#include "platform/system_file.hpp"

namespace strovane::system_file {

std::int64_t write_after_failure(int handle, const char* data, std::int64_t size) {
    std::int64_t written = -1;
    while (errno == EINTR) {
        written = write_call(handle, data, size);
        if (written >= 0) {
            break;
        }
    }
    return written;
}

std::int64_t read_after_failure(int handle, char* data, std::int64_t size) {
    std::int64_t got = -1;
    while (errno == EINTR) {
        got = read_call(handle, data, size);
        if (got >= 0) {
            break;
        }
    }
    return got;
}

}  // namespace strovane::system_file
