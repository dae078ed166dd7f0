#include "app/results_location.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/local_time.hpp"

namespace strovane {

std::tm local_start_time() { return local_time(std::time(nullptr)); }

void build_results_file_name(const std::tm& start, char (&time_stamp)[name_buffer_size],
                             char (&results_file_name)[name_buffer_size]) {
    std::strftime(time_stamp, sizeof time_stamp, "local date %Y.%m.%d time %H.%M.%S.txt", &start);
    std::snprintf(results_file_name, sizeof results_file_name, "results_strovane_windows_mac_mx @ %s", time_stamp);
}

std::string printable(const std::string& text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += hex_digits[byte >> 4];
            shown += hex_digits[byte & 0x0F];
        } else {
            shown += character;
        }
    }
    return shown;
}

std::string results_path(const char* directory, const char* results_file_name, char separator) {
    std::string path = directory != nullptr ? directory : "(null)";
    if (path.empty() || path.back() != separator) {
        path += separator;
    }
    path += results_file_name;
    return path;
}

}  // namespace strovane
