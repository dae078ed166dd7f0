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

std::string path_in(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == path_separator) {
        return folder + name;
    }
    return folder + path_separator + name;
}

bool reparse_point_is_link(std::uint32_t attributes, std::uint32_t reparse_tag) {
    constexpr std::uint32_t reparse_point_attribute = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT
    constexpr std::uint32_t name_surrogate_bit = 0x20000000;  // IsReparseTagNameSurrogate
    return (attributes & reparse_point_attribute) != 0 && (reparse_tag & name_surrogate_bit) != 0;
}

taken_name_use use_of_taken_name(bool regular_file, std::uint64_t names) {
    if (!regular_file) {
        return taken_name_use::refuse_kind;
    }
    // A count the system cannot tell (0) is taken as one name: the file was
    // found under the program's own name in its own folder.
    return names <= 1 ? taken_name_use::empty_it : taken_name_use::replace_it;
}

std::int64_t write_after_failure(int handle, const char* data, std::int64_t size) {
    return again_while_interrupted([&] { return write_call(handle, data, size); });
}

std::int64_t read_after_failure(int handle, char* data, std::int64_t size) {
    return again_while_interrupted([&] { return read_call(handle, data, size); });
}

}  // namespace strovane::system_file
