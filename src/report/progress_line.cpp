#include "report/progress_line.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/system_file.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {
namespace {

// One column short of 80, so the cursor never wraps.
constexpr std::size_t line_width = 79;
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
    bool shown = false;
};

progress_state state;

void write_all(const std::string& text) {
    system_file::write_all(state.descriptor, text.data(), static_cast<std::int64_t>(text.size()));
}

void erase_locked() {
    if (state.shown) {
        std::string blank(line_width + 2, ' ');
        blank.front() = '\r';
        blank.back() = '\r';
        write_all(blank);
        state.shown = false;
    }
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

std::string status_text() {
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
    text.resize(line_width, ' ');
    return text;
}

void draw_until_stopped() {
    std::unique_lock<std::mutex> guard(state.lock);
    while (!state.stopping) {
        state.wake.wait_for(guard, redraw_interval);
        if (!state.stopping && state.label != nullptr) {
            std::string line(1, '\r');
            line += status_text();
            write_all(line);
            state.shown = true;
        }
    }
    erase_locked();
}

}  // namespace

void start_progress_line(int descriptor) {
    if (state.drawing.load()) {
        return;
    }
    state.descriptor = descriptor;
    state.stopping = false;
    state.drawing.store(true);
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
    erase_locked();
}

console_line_guard::console_line_guard(const std::ostream& sink) {
    if (state.drawing.load(std::memory_order_relaxed) && &sink == &std::cout) {
        state.lock.lock();
        held_ = true;
        erase_locked();
    }
}

console_line_guard::~console_line_guard() {
    if (held_) {
        state.lock.unlock();
    }
}

}  // namespace strovane
