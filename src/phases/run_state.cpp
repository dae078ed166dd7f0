#include "phases/run_state.hpp"

#include <omp.h>

#include <algorithm>

namespace strovane {

int processor_team_size() { return std::min(omp_get_num_procs(), omp_get_thread_limit()); }

run_state::run_state(int team_size, std::ostream& errors)
    : team_size(std::clamp(team_size, 1, max_thread_slots)), diagnostics(errors) {
    // A stream without its buffer would allocate at its first open, inside
    // a timed span. Slots beyond the team stay without.
    single_streams.prepare();
    for (int slot = 0; slot < this->team_size; ++slot) {
        team_streams[slot].prepare();
    }
}

}  // namespace strovane
