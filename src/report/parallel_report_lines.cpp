/*
 * Writes the team's share of the report: a heading, a write and a read block for a thread, then
 * the summed rates and their ratios to the single-thread run. A rate is shown twice, over
 * 1,000,000 as accesses and over 1,048,576 as MB, so one access counts as one byte. The sinks get
 * each line in a call of its own, so keeping a thread's block together is up to the caller.
 */
#include "report/parallel_report_lines.hpp"

#include "report/rate_forms.hpp"

namespace strovane {

void report_parallel_heading(const report_sinks& sinks, const char* title) {
    sinks.line("Multi-Thread Enabled:");
    sinks.line(title);
    sinks.empty_line();
}

namespace {

void report_thread_phase(const report_sinks& sinks, int thread_slot, const phase_figures& phase,
                         const char* time_suffix) {
    // Only this line of the block tells whether the figures are for writing or reading.
    sinks.line("Thread:", thread_slot, " ", "The system spent: ", phase.seconds, time_suffix);
    // The one word in which the two sinks differ.
    sinks.console_only("Thread:", thread_slot, " ", "It was: ", millions(phase.rate), " Millions Access/sec.");
    sinks.results_only("Thread:", thread_slot, " ", "It was: ", millions(phase.rate), " Millions Accesses/sec.");
    sinks.line("Conventionally, it was: ", megabytes(phase.rate), " MB/sec.");
}

void report_total(const report_sinks& sinks, double total, const char* direction_suffix, const char* speed_text) {
    sinks.line("Overall, It was: ", millions(total), direction_suffix);
    sinks.line(speed_text, megabytes(total), " MB/sec.");
}

}  // namespace

void report_thread_phases(const report_sinks& sinks, int thread_slot, const phase_figures& write,
                          const phase_figures& read) {
    report_thread_phase(sinks, thread_slot, write, " Secs. to Write.");
    report_thread_phase(sinks, thread_slot, read, " Secs. to Read.");
}

void report_team_totals(const report_sinks& sinks, int leading_empty_lines, const team_totals& totals,
                        double single_write_rate, double single_read_rate) {
    for (int line = 0; line < leading_empty_lines; ++line) {
        sinks.empty_line();
    }
    report_total(sinks, totals.write_rate, " Millions Accesses/sec.to Write",
                 "Conventionally, total writing speed was: ");
    // 800 million for the team against 200 million alone prints 4 times; the single rate is the
    // divisor, so a finite figure needs it nonzero.
    sinks.line("Multi-Thread Improvements: ", totals.write_rate / single_write_rate, " times.");
    report_total(sinks, totals.read_rate, " Millions Accesses/sec.to Read",
                 "Conventionally, total reading speed was: ");
    sinks.line("Multi-Thread Improvements: ", totals.read_rate / single_read_rate, " times.");
    sinks.empty_line();
}

}  // namespace strovane
