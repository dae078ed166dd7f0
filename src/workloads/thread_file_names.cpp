/*
 * Joins a fixed prefix, the slot number and, for the scratch file alone, .tmp, so one slot's two
 * files never share a name.
 */
#include "workloads/thread_file_names.hpp"

#include <cstdio>

namespace strovane {

void format_thread_scratch_file_name(char (&name)[thread_file_name_size], int thread_slot) {
    std::snprintf(name, sizeof name, "%s%d%s", "data-windows-mac-mx-", thread_slot, ".tmp");
}

void format_thread_copy_file_name(char (&name)[thread_file_name_size], int thread_slot) {
    std::snprintf(name, sizeof name, "%s%d", "data-windows-mac-mx-", thread_slot);
}

}  // namespace strovane
