#include <iostream>

#include "platform/process.hpp"
#include "rounds/rounds_run.hpp"

int main(int argc, char** argv) {
    // Names in any script reach a Windows console as they are, standard
    // error too.
    const strovane::console_text console;
    // Started from Explorer, the window is the program's own and closes
    // with it: what it shows waits.
    const bool own_console = strovane::console_is_own();
    const int status =
        strovane::rounds::run_rounds(strovane::utf8_arguments(argc, argv), std::cout, std::cerr, own_console);
    if (own_console) {
        std::cout << "\nPress Enter to Exit.\n" << std::flush;
        std::cin.get();
    }
    return status;
}
