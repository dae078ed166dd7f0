#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "layout/report_layout.hpp"

namespace strovane {

// The type of each measure's tallies, named beside its failure table in its
// workload's header (`template <> struct failures_of<layout::measure::...>
// { using type = ...; };`): each thread keeps one of every measure's, in the
// layout's order, so a measure added to a section names its tallies there
// and nowhere else, and the build stops until it does.
template <layout::measure Which>
struct failures_of;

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

// How one kind of failure is told: "cannot <action> <file><object> (<count>
// <what_failed>)".
struct failure_kind {
    const char* action;
    const char* object;  // what follows the file name, often nothing
    const char* what_failed;
    // A step that finds the run's own file by its name (its creation in the
    // run's folder, a reopen, a read back, a deletion): where it finds the
    // name missing or the file short while the folder is there, only another
    // program can have removed or cut it, and the diagnostic may say so. A
    // step on an open file (a write, a seek, a close) never finds that.
    bool finds_what_the_run_made = false;
};

// The kinds of failure of one workload, in the order they are told; the first
// is always its open.
template <std::size_t Kinds>
struct failure_table {
    failure_kind kinds[Kinds];
    // For the workloads whose every access fails after a failed open: the
    // kind whose count is then told with the open's reason, alone. 0 when
    // every kind is told on its own.
    std::size_t counted_after_failed_open = 0;
};

// One tally per kind of `Table`, indexed by the workload's kind constants.
template <const auto& Table>
struct failure_tallies {
    static constexpr std::size_t kinds = std::size(Table.kinds);

    failure_tally tally[kinds]{};

    failure_tally& operator[](std::size_t kind) noexcept { return tally[kind]; }
    const failure_tally& operator[](std::size_t kind) const noexcept { return tally[kind]; }

    void merge(const failure_tallies& other) noexcept {
        for (std::size_t kind = 0; kind < kinds; ++kind) {
            tally[kind].merge(other.tally[kind]);
        }
    }
};

}  // namespace strovane
