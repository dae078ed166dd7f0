#pragma once

#include <cstdint>
#include <cstdlib>

#include "layout/report_layout.hpp"

namespace strovane {

// The amount of work of every test. A rate is always its count divided by
// the measured seconds, whatever the calls achieved.
inline constexpr std::uint64_t handling_iterations = 131072;
inline constexpr std::uint64_t low_file_bytes = 16777216;
inline constexpr std::uint64_t low_second_pass_bytes = 8388608;
inline constexpr std::uint64_t bulk_bytes = 16777216;

// Capacity of every per-thread table, stream pool and progress counter; the
// team never grows beyond it.
inline constexpr int max_thread_slots = 4096;

inline constexpr char written_byte = 0x0B;

// The two passes of the small-access test. The program always runs the full
// counts; tests of the code itself run them small.
struct access_counts {
    std::uint64_t file_bytes = low_file_bytes;
    std::uint64_t second_pass_bytes = low_second_pass_bytes;

    constexpr std::uint64_t accesses() const noexcept { return file_bytes + second_pass_bytes; }
};

// The work of a whole run: the program's own, or less for a test of the
// whole run sequence.
struct run_counts {
    std::uint64_t handling_iterations = strovane::handling_iterations;
    access_counts access{};
    std::uint64_t bulk_bytes = strovane::bulk_bytes;
    // The team of the parallel phases; 0, the program's own: one thread per
    // processor.
    int threads = 0;
};

// Each count of a run by name, with the value the tests' small runs give
// it (a few milliseconds of work): the small-counts test build takes each
// as an option (--handling N), the tests pass each and make their small
// runs from these, so a count added to `run_counts` adds its row here and
// touches no file of the tests. The shipped program reads none.
struct run_count_option {
    const char* name;
    void (*set)(run_counts&, std::uint64_t);
    std::uint64_t (*get)(const run_counts&);
    std::uint64_t small;
};
inline constexpr run_count_option run_count_options[] = {
    {"--handling", [](run_counts& counts, std::uint64_t value) { counts.handling_iterations = value; },
     [](const run_counts& counts) { return counts.handling_iterations; }, 16},
    {"--access-bytes", [](run_counts& counts, std::uint64_t value) { counts.access.file_bytes = value; },
     [](const run_counts& counts) { return counts.access.file_bytes; }, 4096},
    {"--second-pass-bytes", [](run_counts& counts, std::uint64_t value) { counts.access.second_pass_bytes = value; },
     [](const run_counts& counts) { return counts.access.second_pass_bytes; }, 2048},
    {"--bulk-bytes", [](run_counts& counts, std::uint64_t value) { counts.bulk_bytes = value; },
     [](const run_counts& counts) { return counts.bulk_bytes; }, 8192},
    // 0, the program's own team, is the option's absence.
    {"--threads", [](run_counts& counts, std::uint64_t value) { counts.threads = static_cast<int>(value); },
     [](const run_counts& counts) { return static_cast<std::uint64_t>(counts.threads); }, 0},
};

// The units of work a measure's rate counts in a run of `counts`: the one
// place each measure's count is named. A measure added to the layout stops
// the build here (every measure is a case) until its count is.
constexpr std::uint64_t count_of(const run_counts& counts, layout::measure which) {
    switch (which) {
        case layout::measure::handling:
            return counts.handling_iterations;
        case layout::measure::access_write:
        case layout::measure::access_read:
            return counts.access.accesses();
        case layout::measure::bulk_read:
        case layout::measure::bulk_write:
            return counts.bulk_bytes;
    }
    std::abort();  // no measure
}

}  // namespace strovane
