#include "phases/team_size.hpp"

#include <algorithm>

#include "workloads/work_counts.hpp"

namespace strovane {

int team_size(int processors) { return std::clamp(processors, 1, max_thread_slots); }

}  // namespace strovane
