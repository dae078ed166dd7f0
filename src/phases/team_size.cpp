#include "phases/team_size.hpp"

#include <omp.h>

#include <algorithm>

#include "workloads/work_counts.hpp"

namespace strovane {

int team_size(int processors) { return std::clamp(processors, 1, max_thread_slots); }

int processor_team_size() { return team_size(std::min(omp_get_num_procs(), omp_get_thread_limit())); }

}  // namespace strovane
