/*
 * Prints a phase's seconds, then its rate over 1,000,000 and again over 1,048,576, so one access
 * counts as one byte.
 */
#include "report/rate_lines.hpp"

#include "report/rate_forms.hpp"

namespace strovane {

void report_rate_lines(const report_sinks& sinks, const phase_figures& phase, const char* time_suffix) {
    sinks.line("The system spent: ", phase.seconds, time_suffix);
    sinks.line("It was: ", millions(phase.rate), " Millions Accesses/sec.");
    sinks.line("Conventionally, it was: ", megabytes(phase.rate), " MB/sec.");
}

}  // namespace strovane
