#pragma once

#include <cstddef>

namespace strovane {

inline constexpr std::size_t thread_file_name_size = 4096;

// "data-windows-mac-mx-" and the thread number, then ".tmp" for the scratch
// file or nothing for its copy: data-windows-mac-mx-12.tmp,
// data-windows-mac-mx-12.
void format_thread_scratch_file_name(char (&name)[thread_file_name_size], int thread_slot);
void format_thread_copy_file_name(char (&name)[thread_file_name_size], int thread_slot);

// How diagnostics name the per-thread files of a whole team.
inline constexpr const char* team_scratch_file_names = "data-windows-mac-mx-<thread>.tmp";
inline constexpr const char* team_copy_file_names = "data-windows-mac-mx-<thread>";

}  // namespace strovane
