#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "report/report_sink.hpp"
#include "workloads/progress_counter.hpp"

namespace strovane {

// A status line on standard error while a timed phase runs: what runs, how
// far it is, how many threads still work and about how long is left. It is
// drawn by a thread of its own a few times a second, only when started (on
// a terminal), from the counters the timed loops store into.
class progress_line {
public:
    explicit progress_line(progress_counters& counters) : counters_(counters) {}
    ~progress_line() { stop(); }
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;

    // Starts drawing on `descriptor` (standard error, when it is a
    // terminal); the report's lines to `console` erase it first.
    void start(int descriptor, report_sink& console);
    void stop();

    // A timed phase of `threads` threads, each with `work_per_thread` to do;
    // resets their counters and, while drawing, draws the line once at once.
    // Called before the phase's clock is read.
    void begin_phase(const char* label, std::uint64_t work_per_thread, int threads);
    // Erases the line; nothing is drawn until the next phase begins.
    void end_phase();

private:
    friend class console_line_guard;

    // Draws the current phase's line; the lock is held.
    void draw();
    void draw_until_stopped();
    std::string status_text(std::size_t width);
    std::size_t line_width() const;
    void write_text(const char* text, std::size_t size) const noexcept;
    void erase_shown() noexcept;
    static void erase_on_interrupt(void* line) noexcept;

    progress_counters& counters_;
    report_sink* console_ = nullptr;
    std::mutex lock_;
    std::condition_variable wake_;
    std::thread drawer_;
    int descriptor_ = -1;
    bool stopping_ = false;
    std::atomic<bool> drawing_{false};

    const char* label_ = nullptr;  // null between phases
    std::uint64_t work_per_thread_ = 0;
    int threads_ = 0;
    std::chrono::steady_clock::time_point started_;
    // The columns the line on screen takes; 0 when none is shown. Read by
    // the interrupt's erase too, which cannot take the lock.
    std::atomic<std::size_t> shown_width_{0};
};

// Held while a report line goes to a sink: when a status line is drawn over
// that sink's terminal, it is erased first and not drawn again until the
// line is out.
class console_line_guard {
public:
    explicit console_line_guard(const report_sink& sink);
    ~console_line_guard();
    console_line_guard(const console_line_guard&) = delete;
    console_line_guard& operator=(const console_line_guard&) = delete;

private:
    progress_line* held_ = nullptr;
};

}  // namespace strovane
