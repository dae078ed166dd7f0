#include "platform/system_file.hpp"

namespace strovane::system_file {
namespace {

// Makes `call` again while the last one was interrupted by a signal; its
// result, or -1 with errno when it failed for another reason.
template <typename Call>
std::int64_t again_while_interrupted(Call call) {
    std::int64_t result = -1;
    while (errno == EINTR) {
        result = call();
        if (result >= 0) {
            break;
        }
    }
    return result;
}

}  // namespace

std::int64_t write_after_failure(int handle, const char* data, std::int64_t size) {
    return again_while_interrupted([&] { return write_call(handle, data, size); });
}

std::int64_t read_after_failure(int handle, char* data, std::int64_t size) {
    return again_while_interrupted([&] { return read_call(handle, data, size); });
}

}  // namespace strovane::system_file
