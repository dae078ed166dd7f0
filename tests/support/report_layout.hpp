#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report_reader.hpp"

#include "workloads/work_counts.hpp"

namespace strovane::test_support {

// The line tables of a run, read off a report sink with the numbers checked
// against each other: every rate against its count and seconds, every
// "Millions" figure against its "MB/sec." twin, every total against the sum
// of the printed per-thread figures, every improvement against total and
// single-thread rate.

enum class sink_kind { console, results };

// What a report counts for a run: the run's counts themselves, each
// measure's by `count_of`, so that a count added to the run's is the
// tests' too.
using work_done = run_counts;

constexpr work_done work_of(const run_counts& counts) { return counts; }

// The program's own work, checked against the figures written out here so
// that a change to the work counts is seen.
inline constexpr work_done full_work = work_of(run_counts{});
static_assert(count_of(full_work, layout::measure::handling) == 131072 &&
              count_of(full_work, layout::measure::access_write) == 25165824 &&
              count_of(full_work, layout::measure::bulk_read) == 16777216);

// The work of the tests that run the phases or a whole run small: a few
// milliseconds each, and what a report then counts.
// Every count at its small value (work_counts.hpp), the team the program's own.
inline constexpr run_counts small_run = [] {
    run_counts counts;
    for (const run_count_option& option : run_count_options) {
        option.set(counts, option.small);
    }
    return counts;
}();
inline constexpr access_counts small_access_counts = small_run.access;
static_assert(small_access_counts.file_bytes == 4096 && small_run.bulk_bytes == 8192,
              "the sizes the tests of the phases check their files against");
inline constexpr work_done small_work = work_of(small_run);

// The small-counts build's options for every count of `counts` the
// program's own does not already have.
inline std::vector<std::string> count_arguments(const run_counts& counts) {
    std::vector<std::string> arguments;
    for (const run_count_option& option : run_count_options) {
        if (option.get(counts) != option.get(run_counts{})) {
            arguments.insert(arguments.end(), {option.name, std::to_string(option.get(counts))});
        }
    }
    return arguments;
}

// `small_run` as `change` leaves it: a test that needs more of one count
// starts from every other count small, a count added later too.
template <typename Change>
constexpr run_counts small_run_and(Change change) {
    run_counts counts = small_run;
    change(counts);
    return counts;
}

// `small_run` with a team of `threads`.
constexpr run_counts small_run_of(int threads) {
    run_counts counts = small_run;
    counts.threads = threads;
    return counts;
}

// A phase's seconds and rate as a report shows them, read back.
struct read_back_phase {
    double secs = 0;
    double rate = 0;
};

struct single_figures {
    double files_per_sec = 0;
    read_back_phase access_write, access_read, bulk_read, bulk_write;
};

void read_header(report_reader& reader, sink_kind sink, int threads);

// The three single-thread phases. With `read_open_fails`, the console shows
// "Unable to open file" before the small-access read lines.
single_figures read_single_phases(report_reader& reader, sink_kind sink, const work_done& work,
                                  bool read_open_fails = false);

single_figures read_single_handling(report_reader& reader, sink_kind sink, const work_done& work);
void read_single_access(report_reader& reader, sink_kind sink, const work_done& work, bool read_open_fails,
                        single_figures& figures);
void read_single_bulk(report_reader& reader, sink_kind sink, const work_done& work, single_figures& figures);

void read_parallel_handling(report_reader& reader, sink_kind sink, int threads, const work_done& work,
                            double single_files_per_sec);

// The second region: the small-access part with its summary
// (read_parallel_access), then the bulk part and the bulk summary that
// follows the region (read_parallel_bulk).
void read_parallel_access(report_reader& reader, sink_kind sink, int threads, const work_done& work,
                          const single_figures& single);
void read_parallel_bulk(report_reader& reader, sink_kind sink, int threads, const work_done& work,
                        const single_figures& single);

// Everything a run of `threads` threads writes to `sink` before the closing
// lines; gives back the single-thread figures.
single_figures read_run_report(report_reader& reader, sink_kind sink, int threads, const work_done& work = full_work);

// The console's closing lines; returns the path shown.
std::string read_closing(report_reader& reader);

}  // namespace strovane::test_support
