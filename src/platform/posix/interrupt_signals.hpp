#pragma once

#include <signal.h>

namespace strovane {

// The signals by which a user or a system ends a program on POSIX: Ctrl+C,
// a kill's default, a closed terminal, Ctrl+\. Each is handled as an
// interrupt, held where interrupts are held, and given back its default in
// a program this one starts.
inline constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace strovane
