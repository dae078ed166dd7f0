// The benchmark's process as the program starts it, with its work counts
// taken from named options: for the tests whose subject is the process
// itself (a resource limit, a terminal, a signal) and not its minutes of
// work. Only this test build reads them; the shipped program reads no
// argument. A count not given keeps the program's own. Started with no
// argument (as strovane-rounds starts the benchmark), it takes its options
// from STROVANE_SMALL_COUNTS, blank-separated.
//
//   strovane-small-counts [--handling N] [--access-bytes N] [--second-pass-bytes N]
//                         [--bulk-bytes N] [--threads N]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_process.hpp"
#include "platform/terminal.hpp"
#include "workloads/work_counts.hpp"

namespace {

int refuse(const std::string& why) {
    std::string usage = "strovane-small-counts: " + why + "\nusage: strovane-small-counts";
    for (const strovane::run_count_option& option : strovane::run_count_options) {
        usage.append(" [").append(option.name).append(" N]");
    }
    std::fprintf(stderr, "%s\n", usage.c_str());
    return 2;
}

// A whole number of at most 18 digits, so that no count wraps.
bool whole_number(const char* text, std::uint64_t& value) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 18 || std::strspn(text, "0123456789") != length) {
        return false;
    }
    value = std::stoull(text);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> options(argv + 1, argv + argc);
    const char* from_environment = std::getenv("STROVANE_SMALL_COUNTS");
    if (argc == 1 && from_environment != nullptr) {
        std::istringstream words(from_environment);
        for (std::string word; words >> word;) {
            options.push_back(word);
        }
    }
    std::vector<char*> given = {argv[0]};
    for (std::string& option : options) {
        given.push_back(option.data());
    }
    argc = static_cast<int>(given.size());
    argv = given.data();
    strovane::run_counts counts;
    for (int index = 1; index < argc; index += 2) {
        const strovane::run_count_option* found = nullptr;
        for (const strovane::run_count_option& option : strovane::run_count_options) {
            found = std::strcmp(argv[index], option.name) == 0 ? &option : found;
        }
        if (found == nullptr) {
            return refuse("unknown option " + strovane::terminal_safe(argv[index], 80));
        }
        std::uint64_t value = 0;
        if (index + 1 >= argc || !whole_number(argv[index + 1], value)) {
            return refuse(std::string(found->name) + " takes a whole number");
        }
        if (std::strcmp(found->name, "--threads") == 0 && (value < 1 || value > strovane::max_thread_slots)) {
            return refuse("--threads takes 1 to " + std::to_string(strovane::max_thread_slots));
        }
        found->set(counts, value);
    }
    return strovane::run_process(counts);
}
