#pragma once

#include <array>
#include <cstddef>

namespace strovane {

// Every file the benchmark writes besides its results file is named from
// this stem, in the directory it runs in.
inline constexpr char scratch_name_stem[] = "data-windows-mac-mx";

namespace scratch_name_detail {
// The stem and `suffix` as one text, made by the compiler.
template <std::size_t Size>
constexpr auto stem_and(const char (&suffix)[Size]) {
    std::array<char, sizeof scratch_name_stem - 1 + Size> text{};
    std::size_t at = 0;
    for (std::size_t index = 0; index + 1 < sizeof scratch_name_stem; ++index) {
        text[at++] = scratch_name_stem[index];
    }
    for (std::size_t index = 0; index < Size; ++index) {
        text[at++] = suffix[index];
    }
    return text;
}

inline constexpr auto scratch_file = stem_and(".tmp");
inline constexpr auto team_scratch_files = stem_and("-<thread>.tmp");
inline constexpr auto team_copy_files = stem_and("-<thread>");
}  // namespace scratch_name_detail

// The single-thread phases' files: the scratch file the small accesses write
// and read, and its bulk copy.
inline constexpr const char* scratch_file_name = scratch_name_detail::scratch_file.data();
inline constexpr const char* bulk_copy_file_name = scratch_name_stem;

inline constexpr std::size_t thread_file_name_size = 4096;

// The stem, "-" and the thread number, then ".tmp" for the scratch file or
// nothing for its copy: data-windows-mac-mx-12.tmp, data-windows-mac-mx-12.
void format_thread_scratch_file_name(char (&name)[thread_file_name_size], int thread_slot);
void format_thread_copy_file_name(char (&name)[thread_file_name_size], int thread_slot);

// How diagnostics name the per-thread files of a whole team.
inline constexpr const char* team_scratch_file_names = scratch_name_detail::team_scratch_files.data();
inline constexpr const char* team_copy_file_names = scratch_name_detail::team_copy_files.data();

}  // namespace strovane
