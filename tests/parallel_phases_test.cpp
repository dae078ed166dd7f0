#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sstream>

#include "phases/parallel_phases.hpp"
#include "phases/run_state.hpp"
#include "phases/section_work.hpp"
#include "phases/thread_results.hpp"
#include "phases/thread_sums.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"
#include "support/sinks_in_scratch_directory.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {
namespace {

using layout::measure;
using test_support::report_reader;
using test_support::sink_kind;

// The status line's work of each section the team runs: a part a measure
// in the team's order, its units the measure's count, each weighed by what
// a unit took on one thread; a measure with no one-thread figure (one of the
// team alone, or a phase that failed) weighed at the mean of the others,
// never turning their weights off; with none, all alike.
TEST(SectionWork, EachPartWeighsWhatAUnitOfItsMeasureTookOnOneThread) {
    const run_counts counts = test_support::small_run;
    struct weighing_case {
        const char* what;
        int missing;  // how many of each section's first measures have no figure
    };
    for (const weighing_case example : {weighing_case{"every figure", 0}, weighing_case{"the first missing", 1},
                                        weighing_case{"none", layout::most_section_measures}}) {
        for (const layout::section_layout& section : layout::section_layouts) {
            SCOPED_TRACE(std::string(example.what) + ", " + section.team_label);
            measured_figures single{};
            std::vector<double> costs;
            for (int at = 0; at < section.team_measures; ++at) {
                const layout::measure which = section.team_order[at];
                const double cost = 1e-6 * (at + 1) * (at + 2);
                costs.push_back(cost);
                if (at >= example.missing) {
                    single[which] = {cost * 1000.0, 1000, 1.0 / cost};
                }
            }
            double known = 0.0;
            int known_count = 0;
            for (int at = example.missing; at < section.team_measures; ++at) {
                known += costs[static_cast<std::size_t>(at)];
                ++known_count;
            }
            const phase_work work = section_work(section.which, single, counts);
            std::uint64_t units = 0;
            double expected = 0.0;
            for (int at = 0; at < section.team_measures; ++at) {
                const std::uint64_t count = count_of(counts, section.team_order[at]);
                const double cost = known_count == 0       ? 1.0
                                    : at < example.missing ? known / known_count
                                                           : costs[static_cast<std::size_t>(at)];
                units += count;
                expected += static_cast<double>(count) * cost;
                EXPECT_NEAR(work.cost_of(units), expected, 1e-9 * expected) << "through part " << at;
            }
            EXPECT_EQ(work.count(), units);
        }
    }
}

TEST(ThreadFileNames, CarryTheThreadNumberInFull) {
    char name[thread_file_name_size];
    format_thread_file_name(name, 12, scratch_ending);
    EXPECT_STREQ(name, "data-windows-mac-mx-12.tmp");
    format_thread_file_name(name, 12, bulk_copy_ending);
    EXPECT_STREQ(name, "data-windows-mac-mx-12");
    format_thread_file_name(name, 0, scratch_ending);
    EXPECT_STREQ(name, "data-windows-mac-mx-0.tmp");
    format_thread_file_name(name, 4095, bulk_copy_ending);
    EXPECT_STREQ(name, "data-windows-mac-mx-4095");
}

// The sums run over the team they are given, in thread order: an entry
// beyond it never counts, whatever it holds.
TEST(ThreadSums, AddTheRatesOfEachPhaseOverTheTeamOnly) {
    std::ostringstream errors;
    // The result table is larger than the team: entry 3 can be written in a run of three threads,
    // and team() gives the part that counts.
    const auto run = std::make_unique<run_state>(3, errors);
    run->team_results[0].figures[measure::access_read].rate = 1.5;
    run->team_results[1].figures[measure::access_read].rate = 2.25;
    run->team_results[2].figures[measure::access_read].rate = 4.0;
    run->team_results[3].figures[measure::access_read].rate = 100.0;    // a thread beyond the team: never counts
    run->team_results[0].figures[measure::access_write].rate = 1000.0;  // another phase of the same threads
    run->team_results[1].figures[measure::bulk_read].rate = 2000.0;

    // 1.5 + 2.25 + 4.0 is 7.75, and these values are exact in binary, so plain equality holds. Had
    // entry 3 been counted, the sum would be 107.75.
    const measured_rates totals = sum_thread_rates(run->team());
    EXPECT_EQ(totals[measure::access_read], 7.75);
    EXPECT_EQ(totals[measure::access_write], 1000.0);
    EXPECT_EQ(totals[measure::bulk_read], 2000.0);
    // Nothing set a bulk write rate, so this also shows that a new run_state starts with its rates
    // at zero.
    EXPECT_EQ(totals[measure::bulk_write], 0.0);
    // The same first two rates in a team of one: 2.25 now lies beyond the team, and 1.5 is left.
    const auto one = std::make_unique<run_state>(1, errors);
    one->team_results[0].figures[measure::access_read].rate = 1.5;
    one->team_results[1].figures[measure::access_read].rate = 2.25;
    EXPECT_EQ(sum_thread_rates(one->team())[measure::access_read], 1.5);
}

TEST(ThreadSums, MergeEachWorkloadsFailuresOverTheTeam) {
    std::ostringstream errors;
    const auto run = std::make_unique<run_state>(3, errors);
    run->team_results[0].failures.of<layout::measure::access_write>()[access_write_failure::put].count(EIO);
    run->team_results[2].failures.of<layout::measure::access_write>()[access_write_failure::put].count(ENOSPC);
    run->team_results[2].failures.of<layout::measure::access_write>()[access_write_failure::put].count(ENOSPC);
    run->team_results[3].failures.of<layout::measure::access_write>()[access_write_failure::put].count(
        EPERM);  // beyond the team
    run->team_results[1].failures.of<layout::measure::bulk_write>()[bulk_write_failure::close].count(EFBIG);

    const access_write_failures merged = merge_thread_failures<layout::measure::access_write>(run->team());
    EXPECT_EQ(merged[access_write_failure::put].times, 3u);
    EXPECT_EQ(merged[access_write_failure::put].threads, 2);
    EXPECT_EQ(merged[access_write_failure::put].first_error, EIO);
    EXPECT_FALSE(merged[access_write_failure::open]);
    const bulk_write_failures bulk = merge_thread_failures<layout::measure::bulk_write>(run->team());
    EXPECT_EQ(bulk[bulk_write_failure::close].first_error, EFBIG);
    EXPECT_FALSE(bulk[bulk_write_failure::write]);
}

TEST(RunState, KeepsItsTeamWithinTheTables) {
    // The size asked for is held between 1 and 4096: 4097 becomes 4096, while 0 and -3 become 1,
    // so a team is never empty and never runs past the tables.
    const std::pair<int, int> cases[] = {{1, 1},       {2, 2},        {4, 4}, {96, 96}, {4096, 4096},
                                         {4097, 4096}, {65536, 4096}, {0, 1}, {-3, 1}};
    std::ostringstream errors;
    for (const auto& [asked, team] : cases) {
        const auto run = std::make_unique<run_state>(asked, errors);
        EXPECT_EQ(run->team_size, team) << "for " << asked;
        EXPECT_EQ(run->team().size(), static_cast<std::size_t>(team)) << "for " << asked;
    }
}

using test_support::small_access_counts;
using test_support::small_work;

// Both regions with a team of one thread, small, in a scratch directory.
class OneThreadTeam : public test_support::sinks_in_scratch_directory {
protected:
    void run_regions() { run_regions(*run); }

    // The regions with one thread, in a run that may have a larger team.
    void run_regions(run_state& team_run) {
        omp_set_num_threads(1);
#pragma omp parallel
        parallel_handling_body(team_run, sinks, test_support::small_run);
#pragma omp parallel
        parallel_speed_body(team_run, sinks, test_support::small_run);
    }

    // Hands the single-thread rates to the report readers in the form they take. They come from
    // the fixture's own run, so a test that reports another run must give that run the same rates.
    // The handling rate is passed to its reader separately.
    test_support::single_figures single_rates() const {
        test_support::single_figures single;
        single.access_write.rate = run->single[measure::access_write].rate;
        single.access_read.rate = run->single[measure::access_read].rate;
        single.bulk_write.rate = run->single[measure::bulk_write].rate;
        single.bulk_read.rate = run->single[measure::bulk_read].rate;
        return single;
    }
};

TEST_F(OneThreadTeam, ReportsThreadZeroWhoseRatesAreTheTotals) {
    run->single[measure::handling].rate = 1000.0;
    run->single[measure::access_write].rate = 2000.0;
    run->single[measure::access_read].rate = 3000.0;
    run->single[measure::bulk_write].rate = 4000.0;
    run->single[measure::bulk_read].rate = 5000.0;
    run_regions();

    for (const sink_kind sink : {sink_kind::console, sink_kind::results}) {
        report_reader reader = sink == sink_kind::console ? console_reader() : results_reader();
        test_support::read_parallel_handling(reader, sink, 1, small_work, run->single[measure::handling].rate);
        test_support::read_parallel_access(reader, sink, 1, small_work, single_rates());
        test_support::read_parallel_bulk(reader, sink, 1, small_work, single_rates());
        reader.expect_end();
    }

    const measured_figures& thread_zero = run->team_results[0].figures;
    const measured_rates totals = sum_thread_rates(run->team());
    for (const layout::measure_layout& measure : layout::measure_layouts) {
        if (!layout::in_team(measure)) {
            continue;  // run on one thread alone: no thread's figure
        }
        const int index = static_cast<int>(measure.which);
        EXPECT_EQ(totals.values[index], thread_zero.values[index].rate) << measure.name;
        EXPECT_GT(thread_zero.values[index].rate, 0.0) << measure.name;
    }
    EXPECT_EQ(thread_zero[measure::access_write].count, 6144u);
    EXPECT_EQ(thread_zero[measure::bulk_read].count, 8192u);
    EXPECT_DOUBLE_EQ(thread_zero[measure::access_write].rate, 6144.0 / thread_zero[measure::access_write].seconds);
    EXPECT_DOUBLE_EQ(thread_zero[measure::bulk_read].rate, 8192.0 / thread_zero[measure::bulk_read].seconds);

    const auto scratch = test_support::inspect_fill(directory.file("data-windows-mac-mx-0.tmp"), 0x0B);
    EXPECT_EQ(scratch.size, 4096);
    EXPECT_TRUE(scratch.all_equal);
    EXPECT_EQ(test_support::read_file(directory.file("data-windows-mac-mx-0")),
              test_support::read_file(directory.file("data-windows-mac-mx-0.tmp")));
    std::vector<std::string> thread_zero_files;
    for (const test_support::scratch_file_left& file : test_support::scratch_files_left(1, test_support::small_run)) {
        if (file.of_a_thread) {
            thread_zero_files.push_back(file.name);
        }
    }
    std::sort(thread_zero_files.begin(), thread_zero_files.end());
    EXPECT_EQ(directory.entries(), thread_zero_files);
    // Each thread closes its streams at the end of the region, so a failing
    // close is counted before the run's exit status is decided.
    EXPECT_FALSE(run->team_streams[0].access.output.is_open());
    EXPECT_FALSE(run->team_streams[0].access.input.is_open());
    EXPECT_FALSE(run->team_streams[0].bulk.output.is_open());
    EXPECT_FALSE(run->team_streams[0].handling.output.is_open());
    EXPECT_FALSE(run->team_streams[0].handling.input.is_open());
    EXPECT_FALSE(run->diagnostics.run_has_failed());
}

TEST_F(OneThreadTeam, SummaryIgnoresThreadsThatDidNotRun) {
    const auto five = std::make_unique<run_state>(5, errors);
    // Every single-thread rate gets the same value in the fixture's run and is then copied to the
    // five-thread run. The report is written from the copy while single_rates() reads the
    // fixture's run, so the two must agree.
    for (phase_figures& single : run->single.values) {
        single.rate = 1.0;
    }
    five->single = run->single;
    run_regions(*five);
    // The sum runs over five entries, but four of them were never written and add zero, which
    // leaves thread 0's rate unchanged.
    EXPECT_EQ(sum_thread_rates(five->team())[measure::handling], five->team_results[0].figures[measure::handling].rate);
    EXPECT_GT(five->team_results[0].figures[measure::handling].rate, 0.0);
    EXPECT_EQ(five->team_results[1].figures[measure::handling].rate, 0.0);
    // The totals on the report are those of the one thread that ran.
    report_reader reader = console_reader();
    test_support::read_parallel_handling(reader, sink_kind::console, 1, small_work, 1.0);
    test_support::read_parallel_access(reader, sink_kind::console, 1, small_work, single_rates());
    test_support::read_parallel_bulk(reader, sink_kind::console, 1, small_work, single_rates());
    reader.expect_end();
}

TEST_F(OneThreadTeam, RemovedDirectoryIsDiagnosedAndStillReported) {
    test_support::remove_current_directory(directory);
    // A skip raised inside the helper returns from the helper alone, so the test has to look for
    // it and leave by itself.
    if (IsSkipped()) {
        return;
    }
    run_regions();
    // The regions count failures per thread, and these calls turn the counts into messages. They
    // must come after the regions and before the error text is read.
    diagnose_parallel_handling(*run);
    diagnose_parallel_access(*run);
    diagnose_parallel_bulk(*run);
    const std::string diagnostics = errors.str();

    report_reader reader = console_reader();
    // Registered before reading starts, so that the line may stand anywhere in the report without
    // upsetting the readers. It must turn up once on the console and not in the results.
    reader.pass_over("Unable to open file");
    test_support::read_parallel_handling(reader, sink_kind::console, 1, small_work,
                                         run->single[measure::handling].rate);
    test_support::read_parallel_access(reader, sink_kind::console, 1, small_work, single_rates());
    test_support::read_parallel_bulk(reader, sink_kind::console, 1, small_work, single_rates());
    reader.expect_end();
    EXPECT_EQ(reader.passed_over(), 1);
    EXPECT_FALSE(test_support::contains(results.str(), "Unable to open file"));

    // The counts follow from the work asked for: 16 handling iterations, 6144 single-byte puts and
    // one bulk file, each failing in the one thread. The text stops at "No such file", and a match
    // on that part is enough.
    for (const char* expected : {
             "strovane: parallel file handling: cannot create data-windows-mac-mx-<thread>.tmp (16 failed creations "
             "in 1 thread): No such file",
             "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing (6144 "
             "failed puts in 1 thread): No such file",
             "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> (1 failed creations in 1 "
             "thread): No such file",
         }) {
        EXPECT_TRUE(test_support::contains(diagnostics, expected)) << "missing: " << expected << "\nin:\n"
                                                                   << diagnostics;
    }
    EXPECT_TRUE(run->diagnostics.run_has_failed());
}

}  // namespace
}  // namespace strovane
