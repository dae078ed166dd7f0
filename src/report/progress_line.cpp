#include "report/progress_line.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/system_file.hpp"
#include "platform/terminal.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {
namespace {

// One column short of the terminal's width, so that the cursor never wraps
// and the erase reaches the whole line; at most 79 on a wide terminal.
constexpr std::size_t longest_line = 79;
constexpr auto redraw_interval = std::chrono::milliseconds(250);
// The seconds over which a phase's pace is taken for its time left.
constexpr double pace_window = 5.0;

// A carriage return and a line's worth of blanks: the erase, ready before
// any line is drawn.
constexpr std::array<char, longest_line + 1> blank_line = [] {
    std::array<char, longest_line + 1> blank{};
    blank.fill(' ');
    blank.front() = '\r';
    return blank;
}();

std::string describe_time_left(double seconds) {
    if (seconds < 0) {
        return "estimating";
    }
    const long long whole = std::llround(seconds);
    if (whole < 60) {
        return "about " + std::to_string(whole) + " s left";
    }
    return "about " + std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
}

}  // namespace

bool phase_work::add(work_part part) {
    if (count_ >= most_parts) {
        return false;
    }
    parts_[count_++] = part;
    return true;
}

std::uint64_t phase_work::count() const {
    std::uint64_t units = 0;
    for (std::size_t part = 0; part < count_; ++part) {
        units += parts_[part].count;
    }
    return units;
}

double phase_work::cost_of(std::uint64_t done) const {
    double cost = 0.0;
    for (std::size_t part = 0; part < count_ && done > 0; ++part) {
        const std::uint64_t in_part = std::min(done, parts_[part].count);
        cost += static_cast<double>(in_part) * parts_[part].cost;
        done -= in_part;
    }
    return cost;
}

phase_progress progress_of(const phase_work& work, const std::vector<std::uint64_t>& done_then,
                           const std::vector<std::uint64_t>& done_now, double seconds_between) {
    const double per_thread = work.cost_of(work.count());
    phase_progress progress;
    double cost_done = 0.0;
    // The phase ends with its slowest thread: each thread's time left at
    // its own pace, the longest of them. The team's sum would run ahead of
    // it once a quicker thread is done.
    for (std::size_t thread = 0; thread < done_now.size(); ++thread) {
        const double thread_cost = work.cost_of(done_now[thread]);
        cost_done += thread_cost;
        if (thread_cost >= per_thread || progress.seconds_left < 0.0) {
            continue;
        }
        const double earlier = thread < done_then.size() ? work.cost_of(done_then[thread]) : 0.0;
        const double pace = seconds_between > 0.0 ? (thread_cost - earlier) / seconds_between : 0.0;
        progress.seconds_left = pace > 0.0 ? std::max(progress.seconds_left, (per_thread - thread_cost) / pace) : -1.0;
    }
    const double total = per_thread * static_cast<double>(done_now.size());
    progress.fraction = total > 0.0 ? std::min(cost_done / total, 1.0) : 1.0;
    return progress;
}

void progress_line::write_text(const char* text, std::size_t size) const noexcept {
    write_to_terminal(descriptor_, text, size);
}

void progress_line::erase_shown() noexcept {
    const std::size_t width = shown_width_.exchange(0);
    if (width > 0) {
        write_text(blank_line.data(), width + 1);
        write_text("\r", 1);
    }
}

void progress_line::erase_on_interrupt(void* line) noexcept { static_cast<progress_line*>(line)->erase_shown(); }

std::size_t progress_line::line_width() const {
    const int columns = terminal_columns(descriptor_);
    if (columns <= 0) {
        return longest_line;
    }
    return std::min(static_cast<std::size_t>(columns - 1), longest_line);
}

std::string progress_line::status_text(std::size_t width) {
    std::vector<std::uint64_t> done(static_cast<std::size_t>(threads_));
    for (int thread_slot = 0; thread_slot < threads_; ++thread_slot) {
        done[static_cast<std::size_t>(thread_slot)] = counters_[thread_slot].done.load(std::memory_order_relaxed);
    }
    const std::uint64_t units = work_per_thread_.count();
    const int working = static_cast<int>(
        std::count_if(done.begin(), done.end(), [units](std::uint64_t thread_done) { return thread_done < units; }));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // The pace over the last few seconds: the oldest draw kept is the
    // newest at least that long ago (the phase's start, early on).
    while (recent_.size() > 1 && elapsed - recent_[1].first >= pace_window) {
        recent_.pop_front();
    }
    const phase_progress progress =
        recent_.empty() ? progress_of(work_per_thread_, {}, done, elapsed)
                        : progress_of(work_per_thread_, recent_.front().second, done, elapsed - recent_.front().first);
    recent_.emplace_back(elapsed, std::move(done));
    const double fraction = progress.fraction;
    const double left = progress.seconds_left;

    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
    std::string text = std::string("strovane: ") + label_ + "  " + percent + "  " + std::to_string(working) +
                       (working == 1 ? " thread" : " threads") + "  " + describe_time_left(left);
    text.resize(width, ' ');
    return text;
}

void progress_line::draw() {
    // Asked at every draw: the terminal may have been made narrower.
    const std::size_t width = line_width();
    if (width > 0) {
        std::string line(1, '\r');
        line += status_text(width);
        // Set first: an interrupt during the write still erases it.
        shown_width_.store(width);
        write_text(line.data(), line.size());
    }
}

void progress_line::draw_until_stopped() {
    std::unique_lock<std::mutex> guard(lock_);
    while (!stopping_) {
        wake_.wait_for(guard, redraw_interval);
        if (stopping_ || label_ == nullptr) {
            continue;
        }
        draw();
    }
    erase_shown();
}

void progress_line::start(int descriptor, report_sink& console) {
    if (drawing_.load()) {
        return;
    }
    descriptor_ = descriptor;
    stopping_ = false;
    console_ = &console;
    console.draw_status_line_over(this);
    drawing_.store(true);
    call_before_interrupted_end(erase_on_interrupt, this);
    drawer_ = std::thread(&progress_line::draw_until_stopped, this);
}

void progress_line::stop() {
    if (!drawing_.load()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    drawer_.join();
    call_before_interrupted_end(nullptr, nullptr);
    console_->draw_status_line_over(nullptr);
    console_ = nullptr;
    drawing_.store(false);
}

void progress_line::begin_phase(const char* label, std::uint64_t work_per_thread, int threads) {
    begin_phase(label, phase_work({work_per_thread, 1.0}), threads);
}

void progress_line::begin_phase(const char* label, const phase_work& work_per_thread, int threads) {
    for (int thread_slot = 0; thread_slot < threads && thread_slot < max_thread_slots; ++thread_slot) {
        counters_[thread_slot].done.store(0, std::memory_order_relaxed);
    }
    if (!drawing_.load(std::memory_order_relaxed)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    label_ = label;
    work_per_thread_ = work_per_thread;
    threads_ = threads;
    started_ = std::chrono::steady_clock::now();
    recent_.clear();
    // Drawn at once, before the phase's clock starts: a phase shorter than
    // the redraw interval still shows what runs, and no draw waits on the
    // drawing thread being scheduled.
    draw();
}

void progress_line::end_phase() {
    if (!drawing_.load(std::memory_order_relaxed)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    label_ = nullptr;
    erase_shown();
}

console_line_guard::console_line_guard(const report_sink& sink) : held_(sink.status_line()) {
    if (held_ != nullptr) {
        held_->lock_.lock();
        held_->erase_shown();
    }
}

console_line_guard::~console_line_guard() {
    if (held_ != nullptr) {
        held_->lock_.unlock();
    }
}

}  // namespace strovane
