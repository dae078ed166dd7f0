#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "layout/report_layout.hpp"
#include "report/report_sink.hpp"
#include "workloads/progress_counter.hpp"

namespace strovane {

// One part of what each thread of a phase does, in the order it does them:
// how many units, and what one unit costs against the other parts' (the
// seconds one took earlier in the run, say). A thread's counter runs on
// from one part into the next. Reads served from a buffer cost a
// thousandth of a flushed write; counted alike, they would make a phase of
// both look half done while its writes have most of their time to go.
struct work_part {
    std::uint64_t count = 0;
    double cost = 1.0;
};

// The parts of a phase's work for one thread: a part for each measure its
// section runs in the team, so at most as many as a section of the layout
// holds.
class phase_work {
public:
    static constexpr std::size_t most_parts = layout::most_section_measures;

    phase_work() = default;
    // Work of one part alone.
    explicit phase_work(work_part only) : count_(1) { parts_[0] = only; }

    // Adds a part after those there; false, and nothing added, past
    // `most_parts`.
    [[nodiscard]] bool add(work_part part);

    // The units of one thread's work.
    std::uint64_t count() const;
    // The cost of the first `done` units of a thread's work, through its
    // parts in order.
    double cost_of(std::uint64_t done) const;

private:
    std::array<work_part, most_parts> parts_{};
    std::size_t count_ = 0;
};

// How far a phase is: the share of its cost done, and the seconds its
// slowest thread has left at its own recent pace (-1 while a working thread
// has shown none to judge by), given what each thread had done of `work`
// `seconds_between` seconds ago (`done_then`) and has done now.
struct phase_progress {
    double fraction = 0.0;
    double seconds_left = 0.0;
};
phase_progress progress_of(const phase_work& work, const std::vector<std::uint64_t>& done_then,
                           const std::vector<std::uint64_t>& done_now, double seconds_between);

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
    // The same for work of parts that cost differently; the time left is
    // told from the cost done, not from the units.
    void begin_phase(const char* label, const phase_work& work_per_thread, int threads);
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
    phase_work work_per_thread_;
    int threads_ = 0;
    std::chrono::steady_clock::time_point started_;
    // What each thread had done at the draws of the last few seconds, oldest
    // first, with the seconds into the phase: the pace the time left is
    // told from. A rate that drifts as the phase goes on (file handling
    // under Wine slows by half) is followed.
    std::deque<std::pair<double, std::vector<std::uint64_t>>> recent_;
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
