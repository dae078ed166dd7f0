#pragma once

namespace strovane {

// What an interrupt handler calls before the process ends, for the handlers
// of either system (terminal_*.cpp). The action is cleared before its
// context changes, so a handler never pairs one with another's context.

// Sets the call; false when `action` is null (the call taken back).
bool set_interrupt_call(void (*action)(void* context) noexcept, void* context) noexcept;

// Makes the call, if one is set. Safe in a signal handler.
void make_interrupt_call() noexcept;

}  // namespace strovane
