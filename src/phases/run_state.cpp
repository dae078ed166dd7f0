#include "phases/run_state.hpp"

#include <algorithm>

namespace strovane {

run_state::run_state(int team_size) : team_size(std::clamp(team_size, 1, max_thread_slots)) {}

}  // namespace strovane
