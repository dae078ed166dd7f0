#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

#include "phases/run_state.hpp"
#include "report/progress_line.hpp"
#include "report/report_line.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::report_reader;
using test_support::sink_kind;

constexpr std::size_t status_width = 79;

// What a terminal showed, taken apart into the status lines drawn and
// erased and the report that standard output wrote between them.
struct terminal_transcript {
    std::string report;  // standard output's bytes, newlines as "\n"
    std::set<std::string> labels;
    int draws = 0;
    int report_bytes_over_status = 0;
};

terminal_transcript take_apart(const std::string& shown) {
    const std::string erase = "\r" + std::string(status_width, ' ') + "\r";
    terminal_transcript transcript;
    bool status_shown = false;
    std::size_t at = 0;
    while (at < shown.size()) {
        if (shown.compare(at, erase.size(), erase) == 0) {
            status_shown = false;
            at += erase.size();
        } else if (shown.compare(at, 11, "\rstrovane: ") == 0) {
            const std::string status = shown.substr(at + 1, status_width);
            EXPECT_FALSE(test_support::contains(status, "\n")) << status;
            // "strovane: <label>  NN%  ..."
            const std::size_t label_end = status.find("  ", 10);
            transcript.labels.insert(status.substr(10, label_end - 10));
            ++transcript.draws;
            status_shown = true;
            at += 1 + status_width;
        } else if (shown.compare(at, 2, "\r\n") == 0) {
            transcript.report += '\n';
            at += 2;
        } else {
            if (status_shown) {
                ++transcript.report_bytes_over_status;
                status_shown = false;
            }
            transcript.report += shown[at++];
        }
    }
    return transcript;
}

// Reads `from` into `shown` until `wanted` is in it or a minute has gone by;
// the wait ends as soon as the text is there, however fast or slow the
// machine is.
bool read_until(int from, std::string& shown, const std::string& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    char buffer[4096];
    while (shown.find(wanted) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pollfd ready{from, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            const ssize_t got = read(from, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            shown.append(buffer, static_cast<std::size_t>(got));
        }
    }
    return true;
}

// The program's own console and status line on one pipe: the line is drawn
// as the phase begins, redrawn as the work goes on, and a report line that
// comes while it stands erases it first.
TEST(ProgressLine, DrawnAsAPhaseBeginsAndErasedBeforeAConsoleLine) {
    int shared[2];
    ASSERT_EQ(pipe(shared), 0);
    std::cout.flush();
    const int saved_output = dup(STDOUT_FILENO);
    dup2(shared[1], STDOUT_FILENO);

    const auto counters = std::make_unique<progress_counters>();
    progress_line status_line(*counters);
    report_sink console(std::cout);
    status_line.start(shared[1], console);
    (*counters)[0].done.store(70);  // left over from an earlier phase
    status_line.begin_phase("small-access write", 100, 1);
    // Drawn before begin_phase returns: there is something to read at once,
    // without waiting for the drawing thread.
    std::string shown;
    char buffer[4096];
    // (No assertion may end the test while standard output is the pipe.)
    pollfd ready{shared[0], POLLIN, 0};
    const bool drawn_at_once = poll(&ready, 1, 0) == 1;
    if (drawn_at_once) {
        const ssize_t first = read(shared[0], buffer, sizeof buffer);
        shown.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(first, 0)));
    }
    const std::string first_draw = shown;

    (*counters)[0].done.store(40);
    const bool redrawn = read_until(shared[0], shown, " 40%  1 thread  about ");
    report_line(console, "It was: ", 1.5, " Millions Accesses/sec.");
    status_line.end_phase();
    status_line.stop();

    std::cout.flush();
    dup2(saved_output, STDOUT_FILENO);
    close(saved_output);
    close(shared[1]);
    for (ssize_t got; (got = read(shared[0], buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    close(shared[0]);

    EXPECT_TRUE(drawn_at_once) << "nothing drawn as the phase began";
    EXPECT_EQ(first_draw.rfind("\rstrovane: small-access write    0%  1 thread  estimating", 0), 0u) << first_draw;
    EXPECT_TRUE(redrawn) << "the line was not drawn again as the work went on:\n" << shown;
    const terminal_transcript transcript = take_apart(shown);
    EXPECT_GE(transcript.draws, 2) << shown;
    EXPECT_EQ(transcript.labels, std::set<std::string>{"small-access write"});
    EXPECT_EQ(transcript.report_bytes_over_status, 0) << shown;
    EXPECT_EQ(transcript.report, "It was: 1.5 Millions Accesses/sec.\n");
}

// The time left is the slowest thread's at its own recent pace: a team whose
// quicker thread is done has the other's time to go, not the team sum's
// share of it; a pace that has halved lately counts as halved.
TEST(ProgressLine, TheTimeLeftIsTheSlowestThreadsAtItsOwnPace) {
    phase_work work;
    ASSERT_TRUE(work.add({100, 1.0}));
    ASSERT_TRUE(work.add({100, 0.001}));
    const struct {
        const char* what;
        std::vector<std::uint64_t> done;
        double fraction;
        double seconds_left;                              // 10 s into the phase
        std::vector<std::uint64_t> done_5_s_before = {};  // none: the pace since the phase began
    } cases[] = {
        {"both a quarter through their writes", {25, 25}, 25.0 / 100.1, 10.0 * 75.1 / 25.0},
        {"one done, the other half through its writes", {200, 50}, (100.1 + 50.0) / 200.2, 10.0 * 50.1 / 50.0},
        {"one thread that has done nothing yet", {50, 0}, 50.0 / 200.2, -1.0},
        {"the writes done, the reads to go", {100}, 100.0 / 100.1, 10.0 * 0.1 / 100.0},
        {"everything done", {200, 200}, 1.0, 0.0},
        {"a pace that halved over the last 5 s", {90}, 90.0 / 100.1, (100.1 - 90.0) / 2.0, {80}},
        {"no step in the last 5 s", {50, 60}, 110.0 / 200.2, -1.0, {50, 40}},
    };
    for (const auto& example : cases) {
        const phase_progress progress = example.done_5_s_before.empty()
                                            ? progress_of(work, {}, example.done, 10.0)
                                            : progress_of(work, example.done_5_s_before, example.done, 5.0);
        EXPECT_NEAR(progress.fraction, example.fraction, 1e-12) << example.what;
        EXPECT_NEAR(progress.seconds_left, example.seconds_left, 1e-9) << example.what;
    }
}

// A phase of flushed writes and then buffered reads, the reads a
// thousandth of the writes' cost: its line goes by the cost done, so that
// half the writes read as half the phase, not a quarter, and the writes
// done as nearly all of it, not half.
TEST(ProgressLine, APhaseOfPartsIsAsFarAsTheCostItHasDone) {
    phase_work work;
    ASSERT_TRUE(work.add({100, 1.0}));
    ASSERT_TRUE(work.add({100, 0.001}));
    EXPECT_EQ(work.count(), 200u);
    EXPECT_DOUBLE_EQ(work.cost_of(250), 100.1) << "units past the phase's cost nothing more";
    // As many parts as a section of the layout holds measures, and no more:
    // a part past them is refused, and the work stays as it was.
    phase_work full;
    for (std::size_t part = 0; part < phase_work::most_parts; ++part) {
        ASSERT_TRUE(full.add({10, 1.0}));
    }
    EXPECT_FALSE(full.add({1000, 1.0}));
    EXPECT_EQ(full.count(), 10u * phase_work::most_parts);

    int shared[2];
    ASSERT_EQ(pipe(shared), 0);
    const auto counters = std::make_unique<progress_counters>();
    progress_line status_line(*counters);
    report_sink console(std::cout);
    status_line.start(shared[1], console);
    status_line.begin_phase("parallel small-access", work, 2);
    const struct {
        const char* what;
        std::uint64_t first_thread;
        std::uint64_t second_thread;
        const char* shown;
    } cases[] = {
        {"a quarter of the writes of each", 25, 25, " 24%  2 threads"},
        {"half the writes of each", 50, 50, " 49%  2 threads"},
        {"the writes done on one, half on the other", 100, 50, " 74%  2 threads"},
        {"the writes done on both", 100, 100, " 99%  2 threads"},
        {"one thread done, half the reads on the other", 200, 150, " 99%  1 thread"},
    };
    std::string shown;
    for (const auto& example : cases) {
        (*counters)[0].done.store(example.first_thread);
        (*counters)[1].done.store(example.second_thread);
        shown.clear();
        EXPECT_TRUE(read_until(shared[0], shown, example.shown)) << example.what << ":\n" << shown;
    }
    status_line.end_phase();
    status_line.stop();
    close(shared[1]);
    close(shared[0]);
}

// A whole run with both output streams on one terminal: every timed phase
// with a status line shows it, however quickly it ends, and the report
// never goes out over it.
TEST(ProgressLine, ShowsOnATerminalAndIsErasedBeforeEveryReportLine) {
    test_support::scratch_directory directory;
    test_support::program_start start;
    start.directory = directory.path();
    start.on_terminal = true;
    const run_counts counts = test_support::small_run_and([](run_counts& made) {
        made.handling_iterations = 64;
        made.access.file_bytes = 400000;
        made.access.second_pass_bytes = 100000;
        made.bulk_bytes = 65536;
    });
    const test_support::program_run run = test_support::run_strovane_small(counts, start);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);

    const terminal_transcript transcript = take_apart(run.terminal);
    EXPECT_GT(transcript.draws, 0);
    for (const char* label : {"file handling", "small-access write", "small-access read", "parallel file handling",
                              "parallel small-access"}) {
        EXPECT_EQ(transcript.labels.count(label), 1u) << "no progress shown for " << label;
    }
    EXPECT_EQ(transcript.report_bytes_over_status, 0) << "report text went out while a status line stood";

    report_reader console(test_support::split_lines(transcript.report));
    test_support::read_run_report(console, sink_kind::console, processor_team_size(), test_support::work_of(counts));
    test_support::read_closing(console);
    console.expect_end();
}

}  // namespace
}  // namespace strovane
