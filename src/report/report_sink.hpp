#pragma once

#include <ostream>

namespace strovane {

class progress_line;

// One place a report goes (the console, the results file): its stream, the
// record of why it first failed, and the status line drawn over it while
// one is. Whoever makes the stream makes its sink and hands it on; nothing
// about a sink is kept anywhere else.
class report_sink {
public:
    explicit report_sink(std::ostream& stream) noexcept : stream_(stream) {}
    report_sink(const report_sink&) = delete;
    report_sink& operator=(const report_sink&) = delete;

    std::ostream& stream() const noexcept { return stream_; }

    // Keeps the first failure's reason; the run goes on and says so on
    // standard error at its end.
    void note_failure(int error) noexcept;
    // True when the sink has failed; `error` then holds the system's reason.
    bool failure(int& error) const noexcept;

    // The status line drawn over this sink's terminal, or null.
    progress_line* status_line() const noexcept { return status_line_; }
    void draw_status_line_over(progress_line* line) noexcept { status_line_ = line; }

private:
    std::ostream& stream_;
    bool failed_ = false;
    int error_ = 0;
    progress_line* status_line_ = nullptr;
};

}  // namespace strovane
