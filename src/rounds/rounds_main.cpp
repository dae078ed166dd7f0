#include <iostream>

#include "platform/process.hpp"
#include "rounds/rounds_run.hpp"

int main(int argc, char** argv) {
    // Names in any script reach a Windows console as they are, standard
    // error too.
    const strovane::console_text console;
    return strovane::rounds::run_rounds(strovane::utf8_arguments(argc, argv), std::cout, std::cerr);
}
