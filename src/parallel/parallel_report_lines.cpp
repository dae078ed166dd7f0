/*
 * Writes the lines that the team's tests share: the heading, a thread's block and the team's
 * totals. Each text goes to the console and to the results file, with the few wordings that differ
 * passed in as suffixes. Nothing here locks, so the callers must see to it that one thread writes
 * at a time. The texts must match the layout tables, since strovane-compare reads results files
 * through those.
 */
#include "parallel/parallel_report_lines.hpp"

#include "parallel/thread_sums.hpp"
#include "report/rate_forms.hpp"
#include "report/report_line.hpp"

namespace strovane {

void report_parallel_heading(std::ostream& console, std::ostream& results, const char* title) {
    report_line(console, "Multi-Thread Enabled:");
    report_line(results, "Multi-Thread Enabled:");
    report_line(console, title);
    empty_line(console);
    report_line(results, title);
    empty_line(results);
}

namespace {

// One rate serves both figures, as millions of accesses and as megabytes, because an access here
// is one byte.
void report_thread_phase(std::ostream& sink, int n, double secs, double rate, const char* time_suffix,
                         const char* millions_suffix) {
    report_line(sink, "Thread:", n, " ", "The system spent: ", secs, time_suffix);
    report_line(sink, "Thread:", n, " ", "It was: ", millions(rate), millions_suffix);
    // This line does not name its thread; only its place after the two led lines tells whose it
    // is, so another thread's lines must not come between.
    report_line(sink, "Conventionally, it was: ", megabytes(rate), " MB/sec.");
}

void report_total(std::ostream& sink, double total, const char* direction_suffix, const char* speed_text) {
    report_line(sink, "Overall, It was: ", millions(total), direction_suffix);
    report_line(sink, speed_text, megabytes(total), " MB/sec.");
}

}  // namespace

void report_thread_phases(std::ostream& console, std::ostream& results, int thread_slot, double write_secs,
                          double write_rate, double read_secs, double read_rate) {
    // The write's lines come before the read's for both tests, whichever the thread ran first.
    report_thread_phase(console, thread_slot, write_secs, write_rate, " Secs. to Write.", " Millions Access/sec.");
    report_thread_phase(results, thread_slot, write_secs, write_rate, " Secs. to Write.", " Millions Accesses/sec.");
    report_thread_phase(console, thread_slot, read_secs, read_rate, " Secs. to Read.", " Millions Access/sec.");
    report_thread_phase(results, thread_slot, read_secs, read_rate, " Secs. to Read.", " Millions Accesses/sec.");
}

team_totals report_team_totals(std::ostream& console, std::ostream& results, int leading_empty_lines,
                               const double (&thread_write_rate)[max_thread_slots],
                               const double (&thread_read_rate)[max_thread_slots], double single_write_rate,
                               double single_read_rate) {
    team_totals totals;
    // The sum covers the whole table, so every thread must have stored its rate before this is
    // called.
    totals.write_rate = sum_thread_rates(thread_write_rate);
    for (int line = 0; line < leading_empty_lines; ++line) {
        empty_line(console);
    }
    report_total(console, totals.write_rate, " Millions Accesses/sec.to Write", "Conventionally, total writing speed was: ");
    for (int line = 0; line < leading_empty_lines; ++line) {
        empty_line(results);
    }
    report_total(results, totals.write_rate, " Millions Accesses/sec.to Write", "Conventionally, total writing speed was: ");
    // The ratio is the team's summed rate over the one-thread rate: 8,000,000 against 2,000,000
    // gives 4 times. It follows its own total directly, which tells it apart from the read's
    // ratio, written with the same text.
    report_line(console, "Multi-Thread Improvements: ", totals.write_rate / single_write_rate, " times.");
    report_line(results, "Multi-Thread Improvements: ", totals.write_rate / single_write_rate, " times.");

    // The read's half has no blank lines before it; the leading ones open the summary once, and a
    // single blank line closes it on each sink.
    totals.read_rate = sum_thread_rates(thread_read_rate);
    report_total(console, totals.read_rate, " Millions Accesses/sec.to Read", "Conventionally, total reading speed was: ");
    report_total(results, totals.read_rate, " Millions Accesses/sec.to Read", "Conventionally, total reading speed was: ");
    report_line(console, "Multi-Thread Improvements: ", totals.read_rate / single_read_rate, " times.");
    report_line(results, "Multi-Thread Improvements: ", totals.read_rate / single_read_rate, " times.");
    empty_line(console);
    empty_line(results);
    return totals;
}

}  // namespace strovane
