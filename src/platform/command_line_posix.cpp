/*
 * On POSIX systems the arguments are copied byte for byte and both questions have fixed answers.
 */
#include "platform/command_line.hpp"

namespace strovane {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool shell_expands_wildcards() noexcept { return true; }

bool console_is_own() noexcept { return false; }

}  // namespace strovane
