#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace strovane::rounds {

// The exit status for a command line or a folder the program refuses.
inline constexpr int bad_input = 2;

// More rounds than anyone waits for: a typo, not a plan.
inline constexpr int most_rounds = 1000;
// The fewest rounds whose overall can be told beyond the noise at 0.05: all
// six of one sign are 2 in 64.
inline constexpr int default_rounds = 6;

// Folders dropped on the program in Explorer ask the question a user
// dropping two disks means: which is faster, by how much, or the same
// within this, in at most this long.
inline constexpr double dropped_smallest = 1.10;
inline constexpr double dropped_budget_seconds = 3600.0;

// A folder the benchmark runs in, and the label its runs are compared by.
struct set_up {
    std::string label;
    std::string folder;
};

struct rounds_settings {
    int rounds = default_rounds;
    // A plan in place of a count: the difference to tell, and the time the
    // rounds may take in all.
    std::optional<double> smallest;
    std::string smallest_given;  // as typed
    std::optional<double> budget_seconds;
    // The set-up the others are set against: the first, or --baseline's.
    std::size_t reference = 0;
    std::string benchmark;  // the benchmark's path
    // The outputs and the baseline, handed to the comparison as given.
    std::vector<std::string> compare_options;
    std::vector<set_up> set_ups;
    // Folders dropped on the program in a window of its own: the question
    // asked for them, the rounds record and the page made beside the first
    // (in `beside`), the page's path shown at the end.
    bool dropped = false;
    std::string beside;  // the folder of the record and the page; "" the one started in
};

// The arguments (the program's name first) into `given`, every folder
// checked before anything runs: it is there, a folder, one this process may
// write in, and no other argument's folder by another spelling; labels
// distinct. A status to end with at once (help, or bad_input after the
// reason on standard error), or nothing.
// In a window of its own (`own_console`: started from Explorer), no
// argument shows what the program does and how to start it; folders alone,
// as Explorer hands dropped ones over, are `dropped`.
std::optional<int> read_rounds_arguments(const std::vector<std::string>& arguments, rounds_settings& given,
                                         std::ostream& console, std::ostream& errors, bool own_console = false);

}  // namespace strovane::rounds
