#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "generated/program_version.hpp"

namespace strovane::compare {

// The figures of one run that a comparison sets side by side: for each
// workload the single-thread figure, the team's total and the improvement.
enum class figure {
    handling_single,
    handling_team,
    handling_improvement,
    access_write_single,
    access_write_team,
    access_write_improvement,
    access_read_single,
    access_read_team,
    access_read_improvement,
    bulk_read_single,
    bulk_read_team,
    bulk_read_improvement,
    bulk_write_single,
    bulk_write_team,
    bulk_write_improvement,
};
// Counted from the enumeration: a figure added after the last is counted.
inline constexpr int figure_count = static_cast<int>(figure::bulk_write_improvement) + 1;

// A figure's name and unit as every output shows them. The bulk figures are
// in MiB/s: the results file's "MB/sec." is the rate divided by 1048576.
struct figure_info {
    const char* name;
    const char* unit;
    bool improvement;
};
const figure_info& info_of(figure which);
figure figure_at(int index);

struct run_results {
    std::string file;
    // "2024.11.05 08.07.06" from the file's name, or "" when it has none.
    std::string time_stamp;
    int threads = 0;
    std::array<std::optional<double>, figure_count> figures{};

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
inline constexpr std::size_t longest_results_line = 400;

reading read_results(const std::string& file, std::istream& text);
// Reads only a regular file of at most `largest_results_file` bytes.
reading read_results_file(const std::string& path);

}  // namespace strovane::compare
