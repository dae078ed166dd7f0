#include "platform/interrupt_call.hpp"

#include <atomic>

namespace strovane {
namespace {

// Set by the program, read by a signal handler or, on Windows, by the
// console's handler on a thread of its own: the release of a new action
// makes its context visible to the acquire that finds the action.
std::atomic<void (*)(void*) noexcept> interrupted_action{nullptr};
std::atomic<void*> interrupted_context{nullptr};

static_assert(std::atomic<void (*)(void*) noexcept>::is_always_lock_free && std::atomic<void*>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

}  // namespace

bool set_interrupt_call(void (*action)(void* context) noexcept, void* context) noexcept {
    // Cleared first: a handler running meanwhile finds either nothing or
    // an action with its own context, never one with another's.
    interrupted_action.store(nullptr, std::memory_order_release);
    interrupted_context.store(context, std::memory_order_release);
    interrupted_action.store(action, std::memory_order_release);
    return action != nullptr;
}

void make_interrupt_call() noexcept {
    const auto action = interrupted_action.load(std::memory_order_acquire);
    if (action != nullptr) {
        action(interrupted_context.load(std::memory_order_acquire));
    }
}

}  // namespace strovane
