#pragma once

namespace strovane {

// The width in columns of the terminal or console window behind `handle`;
// 0 when it is none or the system cannot tell.
int terminal_columns(int handle) noexcept;

// Calls `before_ending(context)` when the user interrupts the run (Ctrl+C,
// a termination request, the console window closed), then lets the process
// end as such a request ends it. It may run on any thread at any moment:
// it may only write from storage that is ready beforehand. Where the
// process was started with interrupts ignored, they stay ignored. A null
// `before_ending` takes the call back; the process still ends as before.
void call_before_interrupted_end(void (*before_ending)(void* context) noexcept, void* context) noexcept;

// While one lives, an interrupt waits and is acted on when the last ends:
// a file made and the call that takes it away again are set up inside one,
// so that no interrupt falls between them.
class interrupts_held {
public:
    interrupts_held() noexcept;
    ~interrupts_held();
    interrupts_held(const interrupts_held&) = delete;
    interrupts_held& operator=(const interrupts_held&) = delete;

private:
    unsigned char kept_[128];  // the thread's signal mask before, where there is one
};

}  // namespace strovane
