#pragma once

#include <ostream>

namespace strovane {

// Remembers why a report sink failed, the first time it did; the run goes on
// and says so on standard error at its end.
void note_sink_failure(const std::ostream& sink, int error);

// True when `sink` has failed; `error` then holds the system's reason.
bool sink_failure(const std::ostream& sink, int& error);

}  // namespace strovane
