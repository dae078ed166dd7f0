#pragma once

#include <ostream>

namespace strovane {

// Remembers, with the sink itself, why a report sink failed the first time
// it did; the run goes on and says so on standard error at its end. Each
// sink keeps its own record, as it keeps its state flags.
void note_sink_failure(std::ostream& sink, int error);

// True when `sink` has failed; `error` then holds the system's reason.
bool sink_failure(std::ostream& sink, int& error);

}  // namespace strovane
