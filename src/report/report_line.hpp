#pragma once

#include <cerrno>
#include <ostream>

#include "report/progress_line.hpp"
#include "report/report_sink.hpp"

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
void report_line(report_sink& sink, const Pieces&... pieces) {
    const console_line_guard status_line_held_back(sink);
    std::ostream& stream = sink.stream();
    const bool was_good = stream.good();
    (write_piece(stream, pieces), ...);
    end_of_line(stream);
    // A sink that fails stays failed and drops every later line silently, so
    // the reason is caught here, while errno still holds it.
    if (was_good && !stream.good()) {
        sink.note_failure(errno);
    }
}

inline void empty_line(report_sink& sink) { report_line(sink); }

}  // namespace strovane
