#pragma once

#include <cstdint>

namespace strovane {

// Stands in for errno when a read simply found the file shorter than it
// should be: the system reports no error for that.
inline constexpr int early_end_of_file = -1;

// How often one kind of file operation failed, and the system's reason the
// first time. Counting costs a compare in the timed loops; the rest happens
// only on the failing path.
struct failure_tally {
    std::uint64_t times = 0;
    int first_error = 0;
    // Threads in which it failed, once tallies of a team have been merged.
    int threads = 0;

    void count(int error) noexcept {
        if (times++ == 0) {
            first_error = error;
        }
    }

    void merge(const failure_tally& other) noexcept {
        if (other.times == 0) {
            return;
        }
        if (times == 0) {
            first_error = other.first_error;
        }
        times += other.times;
        ++threads;
    }

    explicit operator bool() const noexcept { return times != 0; }
};

}  // namespace strovane
