/*
 * Formats per-thread names into the caller's array, whose reference type lets sizeof give snprintf
 * the full 4096 bytes, not a pointer's size.
 */
#include "workloads/scratch_file_names.hpp"

#include <cstdio>

namespace strovane {

void format_thread_scratch_file_name(char (&name)[thread_file_name_size], int thread_slot) {
    std::snprintf(name, sizeof name, "%s-%d.tmp", scratch_name_stem, thread_slot);
}

void format_thread_copy_file_name(char (&name)[thread_file_name_size], int thread_slot) {
    std::snprintf(name, sizeof name, "%s-%d", scratch_name_stem, thread_slot);
}

}  // namespace strovane
