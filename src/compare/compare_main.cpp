#include <iostream>

#include "compare/compare_run.hpp"
#include "platform/process.hpp"

int main(int argc, char** argv) {
    // Names in any script reach a Windows console as they are, standard
    // error too.
    const strovane::console_text console;
    const bool own_console = strovane::console_is_own();
    const int status =
        strovane::compare::compare(strovane::utf8_arguments(argc, argv), own_console, std::cout, std::cerr);
    if (own_console) {
        // The window closes when the program ends: what it shows waits.
        std::cout << "\nPress Enter to Exit.\n" << std::flush;
        std::cin.get();
    }
    return status;
}
