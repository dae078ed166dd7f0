#pragma once

#include <cerrno>
#include <ostream>

#include "report/progress_line.hpp"
#include "report/sink_failures.hpp"

namespace strovane {

// A piece is written by one output operation of its own, with nothing added
// around it: any blank between a text and a number belongs to the text.
void write_piece(std::ostream& sink, const char* text);
void write_piece(std::ostream& sink, double value);
void write_piece(std::ostream& sink, int value);

// A newline, then a flush, so every line reaches the operating system (and
// survives a kill of the process) as soon as it is complete.
void end_of_line(std::ostream& sink);

template <typename... Pieces>
void report_line(std::ostream& sink, const Pieces&... pieces) {
    const console_line_guard status_line_held_back(sink);
    const bool was_good = sink.good();
    (write_piece(sink, pieces), ...);
    end_of_line(sink);
    // A sink that fails stays failed and drops every later line silently, so
    // the reason is caught here, while errno still holds it.
    if (was_good && !sink.good()) {
        note_sink_failure(sink, errno);
    }
}

inline void empty_line(std::ostream& sink) { report_line(sink); }

}  // namespace strovane
