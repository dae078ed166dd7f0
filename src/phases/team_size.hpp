#pragma once

namespace strovane {

// The number of threads of both parallel regions: one per processor, but
// never more than the per-thread tables and stream pools can hold.
int team_size(int processors);

// The program's own team: one thread per processor the process may run on
// (OpenMP's count, which respects the affinity mask), within OpenMP's thread
// limit (OMP_THREAD_LIMIT).
int processor_team_size();

}  // namespace strovane
