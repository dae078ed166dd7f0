/*
 * Saves the console's output code page, switches it to UTF-8 and restores it on destruction.
 */
#include "platform/console_code_page.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace strovane {

utf8_console::utf8_console() noexcept : previous_code_page_(GetConsoleOutputCP()) {
    // Zero: no console attached, nothing to change.
    if (previous_code_page_ != 0 && previous_code_page_ != CP_UTF8) {
        SetConsoleOutputCP(CP_UTF8);
    }
}

utf8_console::~utf8_console() {
    // Same test as in the constructor, so a page left alone there is not set here.
    if (previous_code_page_ != 0 && previous_code_page_ != CP_UTF8) {
        SetConsoleOutputCP(previous_code_page_);
    }
}

}  // namespace strovane
