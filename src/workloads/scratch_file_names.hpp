#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "workloads/work_counts.hpp"

namespace strovane {

// Every file the benchmark writes besides its results file is named from
// this stem, in the directory it runs in.
inline constexpr char scratch_name_stem[] = "data-windows-mac-mx";

namespace scratch_name_detail {
// The stem and `parts` as one text, made by the compiler.
template <std::size_t... Sizes>
constexpr auto stem_and(const char (&... parts)[Sizes]) {
    std::array<char, sizeof scratch_name_stem + (... + (Sizes - 1))> text{};
    std::size_t at = 0;
    const auto append = [&](const char* part, std::size_t size) {
        for (std::size_t index = 0; index + 1 < size; ++index) {
            text[at++] = part[index];
        }
    };
    append(scratch_name_stem, sizeof scratch_name_stem);
    (append(parts, Sizes), ...);
    return text;
}

inline constexpr char thread_mark[] = "-<thread>";
}  // namespace scratch_name_detail

// Each file's ending after the stem: the one-thread phases' file is the
// stem and its ending, each thread's the stem, "-", the thread's number and
// its ending.
inline constexpr char scratch_ending[] = ".tmp";  // the small accesses' file
inline constexpr char bulk_copy_ending[] = "";    // its bulk copy

// The run's files, a row each: the measure that makes it (there is a file
// on one thread where that measure runs on one thread, and one for each
// thread where it runs in the team) and how many bytes each holds once a
// run of `counts` is over. What the tests list as the run's own. A measure
// with a file of its own adds its ending above and its row here.
struct scratch_file_kind {
    const char* ending;
    layout::measure made_by;
    std::uint64_t (*bytes)(const run_counts& counts);
};
inline constexpr scratch_file_kind scratch_file_kinds[] = {
    {scratch_ending, layout::measure::access_write, [](const run_counts& counts) { return counts.access.file_bytes; }},
    {bulk_copy_ending, layout::measure::bulk_write, [](const run_counts& counts) { return counts.access.file_bytes; }},
};

// The single-thread phases' files.
inline constexpr auto scratch_file_text = scratch_name_detail::stem_and(scratch_ending);
inline constexpr auto bulk_copy_file_text = scratch_name_detail::stem_and(bulk_copy_ending);
inline constexpr const char* scratch_file_name = scratch_file_text.data();
inline constexpr const char* bulk_copy_file_name = bulk_copy_file_text.data();

// How diagnostics name the per-thread files of a whole team.
inline constexpr auto team_scratch_text =
    scratch_name_detail::stem_and(scratch_name_detail::thread_mark, scratch_ending);
inline constexpr auto team_copy_text =
    scratch_name_detail::stem_and(scratch_name_detail::thread_mark, bulk_copy_ending);
inline constexpr const char* team_scratch_file_names = team_scratch_text.data();
inline constexpr const char* team_copy_file_names = team_copy_text.data();

inline constexpr std::size_t thread_file_name_size = 4096;

// The stem, "-", the thread number and `ending`: data-windows-mac-mx-12.tmp
// for the scratch file, data-windows-mac-mx-12 for its copy.
void format_thread_file_name(char (&name)[thread_file_name_size], int thread_slot, const char* ending);

}  // namespace strovane
