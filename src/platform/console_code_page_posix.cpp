/*
 * Nothing is switched here, so the object's lifetime leaves the terminal as it was.
 */
#include "platform/console_code_page.hpp"

namespace strovane {

utf8_console::utf8_console() noexcept = default;
utf8_console::~utf8_console() = default;

}  // namespace strovane
