/*
 * Writes a phase's time and its rate as report lines, with the one rate shown both in millions and
 * in megabytes.
 */
#include "single/rate_lines.hpp"

#include "report/rate_forms.hpp"
#include "report/report_line.hpp"

namespace strovane {

void report_rate_lines(std::ostream& sink, double secs, double rate, const char* time_suffix) {
    report_line(sink, "The system spent: ", secs, time_suffix);
    report_line(sink, "It was: ", millions(rate), " Millions Accesses/sec.");
    report_line(sink, "Conventionally, it was: ", megabytes(rate), " MB/sec.");
}

}  // namespace strovane
