#pragma once

namespace strovane {

// The whole run, from the thread count to the wait for Enter. Returns the
// exit status: 0 for a clean run, 1 when anything failed (the reasons are on
// standard error by then).
int run_sequence();

}  // namespace strovane
