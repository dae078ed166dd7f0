#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "compare/reading/figures.hpp"
#include "generated/program_version.hpp"
#include "layout/report_layout.hpp"

namespace strovane::compare {

struct run_results {
    std::string file;
    // "2024.11.05 08.07.06" from the file's name, or "" when it has none.
    std::string time_stamp;
    int threads = 0;
    std::array<std::optional<double>, figure_count> figures{};
    // Lines of figures this version's layout has no row for, as a later
    // layout would write a measure added since: each named once, its
    // numbers shown as "#", up to `most_unread_named`. Their figures are
    // left out.
    std::vector<std::string> unread;
    // The round of strovane-rounds the run was made in, from 1, where a
    // rounds record says; 0 where its round is not known.
    int round = 0;
    // The 64-bit FNV-1a digest of the file's bytes as read: what a rounds
    // record knows the run by.
    std::uint64_t digest = 0;

    const std::optional<double>& operator[](figure which) const { return figures[static_cast<int>(which)]; }
};

struct reading {
    run_results run;
    // Messages naming the file and, where there is one, the line.
    std::vector<std::string> problems;
    // False when the text is no results file this program can read; a
    // truncated file is usable for the figures it has.
    bool usable = false;
};

// The layout this program reads: the version on a results file's first line,
// the benchmark's own version of the same build.
inline constexpr const char* known_version = program_version;

// A results file is a few kilobytes (4 KiB with 16 threads); the limits
// leave room for thousands of threads and refuse what is plainly no results
// file before it fills memory or a terminal.
inline constexpr std::uintmax_t largest_results_file = 1024 * 1024;
inline constexpr std::size_t most_unread_named = 8;
inline constexpr std::size_t longest_results_line = 400;

// A line of a results file read through the report's layout: its row, the
// thread whose line it is (-1 where it is no thread's) and its figure (none
// for a heading).
struct layout_reading {
    layout::line which;
    int thread_slot = -1;
    std::optional<double> figure;
};
// The row `text` is written from, if any: a heading alone, or a row's
// prefix, a number and its suffix, after a thread's lead where the row
// takes one. The first row that fits, in the layout's order.
std::optional<layout_reading> read_layout_line(const std::string& text);

// The benchmark's closing line that names its results file, from the layout.
using layout::results_path_lead;

// Whether `name` (a file's name, no folder) is one the benchmark gives its
// results files: the layout's start, a time stamp, maybe a copy's number.
bool is_results_file_name(const std::string& name);

reading read_results(const std::string& file, std::istream& text);
// Reads only a regular file of at most `largest_results_file` bytes.
reading read_results_file(const std::string& path);
// Each of `paths` read as read_results_file reads it, in their order: a
// lab's record of many rounds names hundreds of thousands, and reading and
// digesting them one after another would be most of the time a comparison
// takes, so they are read by as many threads as the machine has.
std::vector<reading> read_results_files(const std::vector<std::string>& paths);

}  // namespace strovane::compare
