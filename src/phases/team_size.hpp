#pragma once

namespace strovane {

// The number of threads of both parallel regions: one per processor, but
// never more than the per-thread tables and stream pools can hold.
int team_size(int processors);

}  // namespace strovane
