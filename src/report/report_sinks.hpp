#pragma once

#include <ostream>

#include "report/report_line.hpp"

namespace strovane {

// The two places a report goes: the console and the results file. Most lines
// are the same on both; the few that are not are written with console_only
// and results_only, so that each difference is named where it is made.
struct report_sinks {
    report_sink& console;
    report_sink& results;

    // The line on the console, then in the results file, each flushed.
    template <typename... Pieces>
    void line(const Pieces&... pieces) const {
        report_line(console, pieces...);
        report_line(results, pieces...);
    }

    void empty_line() const { line(); }

    template <typename... Pieces>
    void console_only(const Pieces&... pieces) const {
        report_line(console, pieces...);
    }

    template <typename... Pieces>
    void results_only(const Pieces&... pieces) const {
        report_line(results, pieces...);
    }
};

}  // namespace strovane
