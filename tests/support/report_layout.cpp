#include "report_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/report_layout.hpp"

#include "generated/program_version.hpp"

namespace strovane::test_support {
namespace {

const std::string banner = std::string(banner_start) + program_version + ".";

bool on_console(sink_kind sink) { return sink == sink_kind::console; }

// The expected rate is worked out again from count and seconds: 131072 iterations in 2 seconds
// must show about 65536. With 0 printed seconds and a count above zero the quotient is infinite,
// and close_to then accepts only an infinite rate.
void expect_rate(double count, double secs, double rate, const char* what) {
    EXPECT_TRUE(close_to(rate, count / secs)) << what << ": rate " << rate << " is not " << count << " / " << secs;
}

// Both figures are turned into plain units per second before they are compared, with a million as
// 1000000 and a megabyte as 1048576. So 1.048576 millions and 1 MB/sec. agree, one access counting
// as one byte.
void expect_forms(double millions, double megabytes, const char* what) {
    EXPECT_TRUE(close_to(megabytes * 1048576.0, millions * 1000000.0))
        << what << ": " << millions << " millions and " << megabytes << " MB/sec. differ";
}

// "The system spent: ", "It was: ", "Conventionally, it was: ".
read_back_phase read_phase(report_reader& reader, const char* time_suffix, double count, const char* what) {
    const auto secs = reader.line(std::string("The system spent: #") + time_suffix);
    const auto millions = reader.line("It was: # Millions Accesses/sec.");
    const auto megabytes = reader.line("Conventionally, it was: # MB/sec.");
    read_back_phase figures;
    // If a line gave no number, the phase keeps its zeros and the comparisons are left out. A zero
    // rate handed on this way later becomes a divisor in the improvement checks.
    if (secs.size() == 1 && millions.size() == 1 && megabytes.size() == 1) {
        // The report prints millions, but the rate is kept in single units so that it can be set
        // against count / secs and against the team totals.
        figures = {secs[0], millions[0] * 1000000.0};
        expect_rate(count, secs[0], figures.rate, what);
        expect_forms(millions[0], megabytes[0], what);
    }
    return figures;
}

void read_title(report_reader& reader, const char* title) {
    reader.line(title);
    reader.line("");
}

// Sums of the printed per-thread rates, still in millions, because the totals they are compared
// with are printed in millions too.
struct thread_phase_sums {
    double write_millions = 0;
    double read_millions = 0;
};

// Here `count` is the work of one thread, not of the team: each thread's rate is checked against
// the whole of it.
thread_phase_sums read_thread_phase_blocks(report_reader& reader, sink_kind sink, int threads, double count) {
    // The console writes "Access" where the results file writes "Accesses". Patterns match
    // character by character, so the unit has to follow the sink.
    const std::string unit = on_console(sink) ? " Millions Access/sec." : " Millions Accesses/sec.";
    const std::vector<std::string> block = {
        "Thread:~ The system spent: # Secs. to Write.",
        "Thread:~ It was: #" + unit,
        "Conventionally, it was: # MB/sec.",
        "Thread:~ The system spent: # Secs. to Read.",
        "Thread:~ It was: #" + unit,
        "Conventionally, it was: # MB/sec.",
    };
    thread_phase_sums sums;
    for (const auto& [thread, numbers] : reader.thread_blocks(threads, block)) {
        // Six lines with one number each give six values: seconds, millions and megabytes for
        // writing at 0 to 2, the same for reading at 3 to 5. A block with another count is left
        // out of the sums as well, so the totals may then disagree too.
        if (numbers.size() != 6) {
            continue;
        }
        expect_rate(count, numbers[0], numbers[1] * 1000000.0, "thread write");
        expect_forms(numbers[1], numbers[2], "thread write");
        expect_rate(count, numbers[3], numbers[4] * 1000000.0, "thread read");
        expect_forms(numbers[4], numbers[5], "thread read");
        sums.write_millions += numbers[1];
        sums.read_millions += numbers[4];
    }
    return sums;
}

// Must follow read_thread_phase_blocks directly, since the totals stand right below the thread
// blocks. The single-thread rates are in units per second, while `sums` and the printed totals are
// in millions.
void read_team_totals(report_reader& reader, int leading_empty_lines, const thread_phase_sums& sums,
                      double single_write_rate, double single_read_rate) {
    for (int line = 0; line < leading_empty_lines; ++line) {
        reader.line("");
    }
    const auto write_total = reader.line("Overall, It was: # Millions Accesses/sec.to Write");
    const auto write_megabytes = reader.line("Conventionally, total writing speed was: # MB/sec.");
    const auto write_improvement = reader.line("Multi-Thread Improvements: # times.");
    const auto read_total = reader.line("Overall, It was: # Millions Accesses/sec.to Read");
    const auto read_megabytes = reader.line("Conventionally, total reading speed was: # MB/sec.");
    const auto read_improvement = reader.line("Multi-Thread Improvements: # times.");
    reader.line("");
    // Writing and reading are checked apart, so an unreadable line in one group does not hide a
    // wrong figure in the other.
    if (write_total.size() == 1 && write_megabytes.size() == 1 && write_improvement.size() == 1) {
        EXPECT_TRUE(close_to(write_total[0], sums.write_millions)) << "write total is not the sum of the threads";
        expect_forms(write_total[0], write_megabytes[0], "write total");
        // The total is scaled from millions to units before the division. A total of 800 millions
        // against a single-thread rate of 200000000 must show an improvement of 4 times.
        EXPECT_TRUE(close_to(write_improvement[0], write_total[0] * 1000000.0 / single_write_rate))
            << "write improvement";
    }
    if (read_total.size() == 1 && read_megabytes.size() == 1 && read_improvement.size() == 1) {
        EXPECT_TRUE(close_to(read_total[0], sums.read_millions)) << "read total is not the sum of the threads";
        expect_forms(read_total[0], read_megabytes[0], "read total");
        EXPECT_TRUE(close_to(read_improvement[0], read_total[0] * 1000000.0 / single_read_rate)) << "read improvement";
    }
}

}  // namespace

void read_header(report_reader& reader, sink_kind sink, int threads) {
    const std::string thread_line = "Thread(s): " + std::to_string(threads);
    if (on_console(sink)) {
        reader.line("");
        reader.line(banner);
        reader.line("Copyright (C) 2023-2026 The Strovane developers. All rights reserved.");
        reader.line("For Support: strovane-support@example.com");
        reader.line("");
        reader.line("");
        reader.line("");
    } else {
        reader.line(banner);
        reader.line("");
    }
    reader.line(thread_line);
    reader.line("");
    reader.line("Force to be single thread.");
    reader.line("");
}

single_figures read_single_handling(report_reader& reader, sink_kind sink, const work_done& work) {
    single_figures figures;
    read_title(reader, "Power of Handling Files.");
    const auto secs = reader.line("The system spent: # Secs.");
    const auto rate = reader.line(on_console(sink) ? "The system could process # Files/sec."
                                                   : "The system could process  # Files/sec.");
    reader.line("");
    if (secs.size() == 1 && rate.size() == 1) {
        figures.files_per_sec = rate[0];
        expect_rate(static_cast<double>(count_of(work, layout::measure::handling)), secs[0], rate[0], "file handling");
    }
    return figures;
}

void read_single_access(report_reader& reader, sink_kind sink, const work_done& work, bool read_open_fails,
                        single_figures& figures) {
    const auto accesses = static_cast<double>(count_of(work, layout::measure::access_write));
    read_title(reader, "Low writing and reading speeds:");
    figures.access_write = read_phase(reader, " Secs. to Write.", accesses, "small-access write");
    if (read_open_fails && on_console(sink)) {
        reader.line("Unable to open file");
    }
    figures.access_read = read_phase(reader, " Secs. to Read:", accesses, "small-access read");
    reader.line("");
}

void read_single_bulk(report_reader& reader, sink_kind, const work_done& work, single_figures& figures) {
    const auto bytes = static_cast<double>(count_of(work, layout::measure::bulk_read));
    read_title(reader, "High writing and reading speeds:");
    figures.bulk_read = read_phase(reader, " Secs. to Read:", bytes, "bulk read");
    figures.bulk_write = read_phase(reader, " Secs. to Write.", bytes, "bulk write");
    reader.line("");
    reader.line("");
}

single_figures read_single_phases(report_reader& reader, sink_kind sink, const work_done& work, bool read_open_fails) {
    single_figures figures = read_single_handling(reader, sink, work);
    read_single_access(reader, sink, work, read_open_fails, figures);
    read_single_bulk(reader, sink, work, figures);
    return figures;
}

void read_parallel_handling(report_reader& reader, sink_kind, int threads, const work_done& work,
                            double single_files_per_sec) {
    reader.line("Multi-Thread Enabled:");
    read_title(reader, "Power of Handling Files.");
    const std::vector<std::string> block = {
        "Thread:~ The system spent: # Secs.",
        "Thread:~ The system could process # Files/sec.",
    };
    double sum = 0;
    for (const auto& [thread, numbers] : reader.thread_blocks(threads, block)) {
        if (numbers.size() == 2) {
            expect_rate(static_cast<double>(count_of(work, layout::measure::handling)), numbers[0], numbers[1],
                        "thread handling");
            sum += numbers[1];
        }
    }
    reader.line("");
    reader.line("");
    const auto total = reader.line("Overall, The system could process: # Files/sec.");
    const auto improvement = reader.line("Multi-Thread Improvements: # times.");
    reader.line("");
    if (total.size() == 1 && improvement.size() == 1) {
        EXPECT_TRUE(close_to(total[0], sum)) << "overall " << total[0] << " is not the sum " << sum;
        EXPECT_TRUE(close_to(improvement[0], total[0] / single_files_per_sec)) << "handling improvement";
    }
}

namespace {

// The heading, one block per thread and the totals of a transfer test.
void read_parallel_transfer(report_reader& reader, sink_kind sink, int threads, const char* title, double count,
                            int leading_empty_lines, const read_back_phase& single_write,
                            const read_back_phase& single_read) {
    reader.line("Multi-Thread Enabled:");
    read_title(reader, title);
    // The sums come from the blocks just read, so this has to run before the totals below them are
    // taken from the reader.
    const thread_phase_sums sums = read_thread_phase_blocks(reader, sink, threads, count);
    read_team_totals(reader, leading_empty_lines, sums, single_write.rate, single_read.rate);
}

}  // namespace

void read_parallel_access(report_reader& reader, sink_kind sink, int threads, const work_done& work,
                          const single_figures& single) {
    read_parallel_transfer(reader, sink, threads, "Low writing and reading speeds:",
                           static_cast<double>(count_of(work, layout::measure::access_write)), 2, single.access_write,
                           single.access_read);
}

void read_parallel_bulk(report_reader& reader, sink_kind sink, int threads, const work_done& work,
                        const single_figures& single) {
    read_parallel_transfer(reader, sink, threads, "High writing and reading speeds:",
                           static_cast<double>(count_of(work, layout::measure::bulk_read)), 1, single.bulk_write,
                           single.bulk_read);
}

// Stops in front of the closing lines and leaves the reader there, so a caller can go on with
// read_closing for a console. The `false` means that no "Unable to open file" line is expected.
single_figures read_run_report(report_reader& reader, sink_kind sink, int threads, const work_done& work) {
    read_header(reader, sink, threads);
    const single_figures single = read_single_phases(reader, sink, work, false);
    read_parallel_handling(reader, sink, threads, work, single.files_per_sec);
    read_parallel_access(reader, sink, threads, work, single);
    read_parallel_bulk(reader, sink, threads, work, single);
    return single;
}

std::string read_closing(report_reader& reader) {
    const std::string path = reader.rest_of_line(layout::results_path_lead);
    reader.line("");
    reader.line("");
    reader.line("Press Enter to Exit.");
    return path;
}

}  // namespace strovane::test_support
