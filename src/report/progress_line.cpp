#include "report/progress_line.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/system_file.hpp"
#include "platform/terminal.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {
namespace {

// One column short of the terminal's width, so that the cursor never wraps
// and the erase reaches the whole line; at most 79 on a wide terminal.
constexpr std::size_t longest_line = 79;
constexpr auto redraw_interval = std::chrono::milliseconds(250);

struct progress_state {
    std::mutex lock;
    std::condition_variable wake;
    std::thread drawer;
    int descriptor = -1;
    bool stopping = false;
    std::atomic<bool> drawing{false};

    const char* label = nullptr;  // null between phases
    std::uint64_t work_per_thread = 0;
    int threads = 0;
    std::chrono::steady_clock::time_point started;
    // The columns the line on screen takes; 0 when none is shown. Read by
    // the interrupt's erase too, which cannot take the lock.
    std::atomic<std::size_t> shown_width{0};
};

progress_state state;

// A carriage return and a line's worth of blanks: the erase, ready before
// any line is drawn.
constexpr std::array<char, longest_line + 1> blank_line = [] {
    std::array<char, longest_line + 1> blank{};
    blank.fill(' ');
    blank.front() = '\r';
    return blank;
}();

void write_text(const char* text, std::size_t size) {
    system_file::write_all(state.descriptor, text, static_cast<std::int64_t>(size));
}

void erase_shown() noexcept {
    const std::size_t width = state.shown_width.exchange(0);
    if (width > 0) {
        write_text(blank_line.data(), width + 1);
        write_text("\r", 1);
    }
}

std::size_t line_width() {
    const int columns = terminal_columns(state.descriptor);
    if (columns <= 0) {
        return longest_line;
    }
    return std::min(static_cast<std::size_t>(columns - 1), longest_line);
}

std::string describe_time_left(double seconds) {
    if (seconds < 0) {
        return "estimating";
    }
    const auto whole = static_cast<long long>(seconds + 0.5);
    if (whole < 60) {
        return "about " + std::to_string(whole) + " s left";
    }
    return "about " + std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
}

std::string status_text(std::size_t width) {
    std::uint64_t done = 0;
    int working = 0;
    for (int thread_slot = 0; thread_slot < state.threads; ++thread_slot) {
        const std::uint64_t thread_done = thread_progress(thread_slot).done.load(std::memory_order_relaxed);
        done += thread_done < state.work_per_thread ? thread_done : state.work_per_thread;
        working += thread_done < state.work_per_thread ? 1 : 0;
    }
    const double total = static_cast<double>(state.work_per_thread) * state.threads;
    const double fraction = total > 0 ? static_cast<double>(done) / total : 1.0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.started).count();
    const double left = done > 0 ? elapsed * (1.0 - fraction) / fraction : -1.0;

    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
    std::string text = std::string("strovane: ") + state.label + "  " + percent + "  " + std::to_string(working) +
                       (working == 1 ? " thread" : " threads") + "  " + describe_time_left(left);
    text.resize(width, ' ');
    return text;
}

void draw_until_stopped() {
    std::unique_lock<std::mutex> guard(state.lock);
    while (!state.stopping) {
        state.wake.wait_for(guard, redraw_interval);
        if (state.stopping || state.label == nullptr) {
            continue;
        }
        // Asked at every redraw: the terminal may have been made narrower.
        const std::size_t width = line_width();
        if (width > 0) {
            std::string line(1, '\r');
            line += status_text(width);
            // Set first: an interrupt during the write still erases it.
            state.shown_width.store(width);
            write_text(line.data(), line.size());
        }
    }
    erase_shown();
}

}  // namespace

void start_progress_line(int descriptor) {
    if (state.drawing.load()) {
        return;
    }
    state.descriptor = descriptor;
    state.stopping = false;
    state.drawing.store(true);
    call_before_interrupted_end(erase_shown);
    state.drawer = std::thread(draw_until_stopped);
}

void stop_progress_line() {
    if (!state.drawing.load()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        state.stopping = true;
    }
    state.wake.notify_all();
    state.drawer.join();
    state.drawing.store(false);
}

void begin_progress_phase(const char* label, std::uint64_t work_per_thread, int threads) {
    for (int thread_slot = 0; thread_slot < threads && thread_slot < max_thread_slots; ++thread_slot) {
        thread_progress(thread_slot).done.store(0, std::memory_order_relaxed);
    }
    if (!state.drawing.load(std::memory_order_relaxed)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(state.lock);
    state.label = label;
    state.work_per_thread = work_per_thread;
    state.threads = threads;
    state.started = std::chrono::steady_clock::now();
}

void end_progress_phase() {
    if (!state.drawing.load(std::memory_order_relaxed)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(state.lock);
    state.label = nullptr;
    erase_shown();
}

console_line_guard::console_line_guard(const std::ostream& sink) {
    if (state.drawing.load(std::memory_order_relaxed) && &sink == &std::cout) {
        state.lock.lock();
        held_ = true;
        erase_shown();
    }
}

console_line_guard::~console_line_guard() {
    if (held_) {
        state.lock.unlock();
    }
}

}  // namespace strovane
