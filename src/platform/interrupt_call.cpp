#include "platform/interrupt_call.hpp"

namespace strovane {
namespace {

// Set by the run while its status line is drawn, read by a signal handler.
void (*volatile interrupted_action)(void*) noexcept = nullptr;
void* volatile interrupted_context = nullptr;

}  // namespace

bool set_interrupt_call(void (*action)(void* context) noexcept, void* context) noexcept {
    interrupted_action = nullptr;
    interrupted_context = context;
    interrupted_action = action;
    return action != nullptr;
}

void make_interrupt_call() noexcept {
    const auto action = interrupted_action;
    if (action != nullptr) {
        action(interrupted_context);
    }
}

}  // namespace strovane
