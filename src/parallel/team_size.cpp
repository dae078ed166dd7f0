#include "parallel/team_size.hpp"

#include <algorithm>

#include "driver/process_streams.hpp"

namespace strovane {

int team_size(int processors) { return std::clamp(processors, 1, max_thread_slots); }

}  // namespace strovane
