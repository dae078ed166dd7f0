// The benchmark's process as the program starts it, with its work counts
// taken from the arguments: for the tests whose subject is the process
// itself (a resource limit, a terminal, a signal) and not its minutes of
// work. Only this test build reads them; the shipped program reads no
// argument.
//
//   strovane-small-counts HANDLING_ITERATIONS ACCESS_FILE_BYTES SECOND_PASS_BYTES BULK_BYTES

#include <cstdlib>

#include "app/run_process.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    strovane::run_counts counts;
    counts.handling_iterations = std::strtoull(argv[1], nullptr, 10);
    counts.access.file_bytes = std::strtoull(argv[2], nullptr, 10);
    counts.access.second_pass_bytes = std::strtoull(argv[3], nullptr, 10);
    counts.bulk_bytes = std::strtoull(argv[4], nullptr, 10);
    return strovane::run_process(counts);
}
