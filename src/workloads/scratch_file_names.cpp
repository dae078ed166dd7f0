#include "workloads/scratch_file_names.hpp"

#include <cstdio>

namespace strovane {

void format_thread_file_name(char (&name)[thread_file_name_size], int thread_slot, const char* ending) {
    std::snprintf(name, sizeof name, "%s-%d%s", scratch_name_stem, thread_slot, ending);
}

}  // namespace strovane
