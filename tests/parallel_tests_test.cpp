/*
 * Checks the parallel phases where results, streams and single-thread rates live in variables
 * shared by the whole program. The sums and merges take no team: they go by OpenMP's current
 * maximum thread count, so each test sets that count before it calls them. The fixture runs the
 * handling and speed bodies with one thread in a scratch directory and keeps the totals that the
 * summaries return. Its tests compare those totals with thread 0's figures, read the report back
 * from the sinks, and look for the failure messages on standard error.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <omp.h>

#include <sstream>

#include "phases/process_streams.hpp"
#include "phases/parallel_tests.hpp"
#include "phases/team_size.hpp"
#include "workloads/thread_file_names.hpp"
#include "phases/thread_sums.hpp"
#include "phases/thread_results.hpp"
#include "report/failure_diagnostics.hpp"
#include "phases/single_rates.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"
#include "support/sinks_in_scratch_directory.hpp"

namespace strovane {
namespace {

using testing::report_reader;
using testing::sink_kind;

TEST(TeamSize, IsOneThreadPerProcessorUpToTheTableCapacity) {
    // Up to 4096 processors the team has one thread for each. Beyond that it stays at 4096, the
    // capacity of the tables, and a processor count of 0 still gives one thread.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {96, 96}, {4096, 4096}, {4097, 4096}, {65536, 4096}, {0, 1}};
    for (const auto& [processors, team] : cases) {
        EXPECT_EQ(team_size(processors), team) << "for " << processors << " processors";
    }
}

TEST(ThreadFileNames, CarryTheThreadNumberInFull) {
    char name[thread_file_name_size];
    // The number appears as it is, with no padding, and .tmp marks the scratch file. Thread 4095
    // is the last one in a full team of 4096, so its number is the longest to be written.
    format_thread_scratch_file_name(name, 12);
    EXPECT_STREQ(name, "data-windows-mac-mx-12.tmp");
    format_thread_copy_file_name(name, 12);
    EXPECT_STREQ(name, "data-windows-mac-mx-12");
    format_thread_scratch_file_name(name, 0);
    EXPECT_STREQ(name, "data-windows-mac-mx-0.tmp");
    format_thread_copy_file_name(name, 4095);
    EXPECT_STREQ(name, "data-windows-mac-mx-4095");
}

TEST(ThreadSums, AddOnlyTheEntriesBelowTheMaximumThreadCountOfTheirOwnPhase) {
    // These entries outlive the test, since the table belongs to the program and not to a run
    // object. The values are sums of powers of two, so the totals below can be compared exactly.
    team_results[0].access_read.rate = 1.5;
    team_results[1].access_read.rate = 2.25;
    team_results[2].access_read.rate = 4.0;
    team_results[3].access_read.rate = 100.0;  // a thread beyond the bound, which must not count
    team_results[0].access_write.rate = 1000.0;  // another phase of the same threads
    team_results[1].bulk_read.rate = 2000.0;

    // This call sets the bound of the sums: entries 0 to 2 give 1.5 + 2.25 + 4.0 = 7.75.
    omp_set_num_threads(3);
    EXPECT_EQ(sum_thread_rates(&thread_results::access_read), 7.75);
    EXPECT_EQ(sum_thread_rates(&thread_results::access_write), 1000.0);
    EXPECT_EQ(sum_thread_rates(&thread_results::bulk_read), 2000.0);
    omp_set_num_threads(8);  // more than ran: the other entries are zero
    // Entry 3 is now inside the bound of 8. Without this reset the sum would be 107.75.
    team_results[3].access_read.rate = 0.0;
    EXPECT_EQ(sum_thread_rates(&thread_results::access_read), 7.75);
    omp_set_num_threads(1);
    EXPECT_EQ(sum_thread_rates(&thread_results::access_read), 1.5);
}

TEST(ThreadSums, MergeEachWorkloadsFailuresOverTheTeam) {
    team_results[0].failures.access_write[access_write_failure::put].count(EIO);
    team_results[2].failures.access_write[access_write_failure::put].count(ENOSPC);
    team_results[2].failures.access_write[access_write_failure::put].count(ENOSPC);
    team_results[3].failures.access_write[access_write_failure::put].count(EPERM);  // beyond the team
    team_results[1].failures.bulk_write[bulk_write_failure::close].count(EFBIG);

    // With a bound of three, the merge takes in threads 0 to 2. One EIO and two ENOSPC make 3
    // failed puts in 2 threads, and thread 0 comes first, so its EIO is the error kept. Thread 3's
    // EPERM stays out.
    omp_set_num_threads(3);
    const access_write_failures merged = merge_thread_failures(&thread_failures::access_write);
    EXPECT_EQ(merged[access_write_failure::put].times, 3u);
    EXPECT_EQ(merged[access_write_failure::put].threads, 2);
    EXPECT_EQ(merged[access_write_failure::put].first_error, EIO);
    EXPECT_FALSE(merged[access_write_failure::open]);
    // The member pointer selects the table of one workload: the bulk merge sees thread 1's EFBIG
    // and none of the failed puts above.
    const bulk_write_failures bulk = merge_thread_failures(&thread_failures::bulk_write);
    EXPECT_EQ(bulk[bulk_write_failure::close].first_error, EFBIG);
    EXPECT_FALSE(bulk[bulk_write_failure::write]);
}

constexpr access_counts small_access{4096, 2048};
// The middle figure must stay the sum of the two counts in small_access. The regions work from
// small_access and the report is checked against small_work, so a change to one alone would make
// the tests disagree.
constexpr testing::work_done small_work{16, 4096 + 2048, 8192};

// Both regions with a team of one thread, small, in a scratch directory.
class OneThreadTeam : public testing::sinks_in_scratch_directory {
protected:
    void run_regions() {
        omp_set_num_threads(1);
#pragma omp parallel
        parallel_handling_body(sinks, small_work.handling_iterations);
        handling_total = parallel_handling_summary(sinks);
#pragma omp parallel
        parallel_speed_body(sinks, small_access, small_work.bulk_bytes);
        bulk_totals = parallel_bulk_summary(sinks);
    }

    // Kept from the run itself, so that tests can compare what the summaries returned with thread
    // 0's figures.
    double handling_total = 0.0;
    team_totals bulk_totals;
    // For summaries run again outside the run: their lines go nowhere.
    std::ostringstream ignored;
    // Both sinks are the one stream declared above, which has to come first because members are
    // constructed in order of declaration.
    const report_sinks quiet{ignored, ignored};

    // Gathers the shared single-thread rates for the report readers: the low rates go with the
    // access report and the high ones with the bulk report. The handling rate is passed on its
    // own.
    testing::single_figures single_rates() const {
        testing::single_figures single;
        single.low_write.rate = single_low_write_rate;
        single.low_read.rate = single_low_read_rate;
        single.high_write.rate = single_high_write_rate;
        single.high_read.rate = single_high_read_rate;
        return single;
    }
};

TEST_F(OneThreadTeam, ReportsThreadZeroWhoseRatesAreTheTotals) {
    // Set before the regions run, because the report is written during that call. The five values
    // differ, so a mix-up between phases cannot go unnoticed.
    single_files_per_sec = 1000.0;
    single_low_write_rate = 2000.0;
    single_low_read_rate = 3000.0;
    single_high_write_rate = 4000.0;
    single_high_read_rate = 5000.0;
    run_regions();

    // Each sink must hold the three parts in this order and nothing after them.
    for (const sink_kind sink : {sink_kind::console, sink_kind::results}) {
        report_reader reader = sink == sink_kind::console ? console_reader() : results_reader();
        testing::read_parallel_handling(reader, sink, 1, small_work, single_files_per_sec);
        testing::read_parallel_access(reader, sink, 1, small_work, single_rates());
        testing::read_parallel_bulk(reader, sink, 1, small_work, single_rates());
        reader.expect_end();
    }

    const thread_results& thread_zero = team_results[0];
    // run_regions keeps no access totals, so the summary is run once more to get them. It goes to
    // the quiet sinks, which keeps its lines out of the report.
    const team_totals access_totals = parallel_access_summary(quiet);
    EXPECT_EQ(handling_total, thread_zero.handling.rate);
    EXPECT_EQ(access_totals.write_rate, thread_zero.access_write.rate);
    EXPECT_EQ(access_totals.read_rate, thread_zero.access_read.rate);
    EXPECT_EQ(bulk_totals.write_rate, thread_zero.bulk_write.rate);
    EXPECT_EQ(bulk_totals.read_rate, thread_zero.bulk_read.rate);
    // 4096 writes in the first pass and 2048 in the second make 6144, while the file itself stays
    // at the 4096 bytes checked below.
    EXPECT_EQ(thread_zero.access_write.count, 6144u);
    EXPECT_EQ(thread_zero.bulk_read.count, 8192u);
    // Count divided by seconds, with no other factor. The comparison allows for rounding because
    // the division is done again here.
    EXPECT_DOUBLE_EQ(thread_zero.access_write.rate, 6144.0 / thread_zero.access_write.seconds);
    EXPECT_DOUBLE_EQ(thread_zero.bulk_read.rate, 8192.0 / thread_zero.bulk_read.seconds);

    const auto scratch = testing::inspect_fill(directory.file("data-windows-mac-mx-0.tmp"), 0x0B);
    EXPECT_EQ(scratch.size, 4096);
    EXPECT_TRUE(scratch.all_equal);
    EXPECT_EQ(testing::read_file(directory.file("data-windows-mac-mx-0")),
              testing::read_file(directory.file("data-windows-mac-mx-0.tmp")));
    // An exact listing: the one thread leaves its two files and nothing else.
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"data-windows-mac-mx-0", "data-windows-mac-mx-0.tmp"}));
    // Each thread closes its streams at the end of the region, so a failing
    // close is counted before the run's exit status is decided.
    EXPECT_FALSE(low_out_streams[0].is_open());
    EXPECT_FALSE(low_in_streams[0].is_open());
    EXPECT_FALSE(bulk_out_streams[0].is_open());
    EXPECT_FALSE(handling_out_streams[0].is_open());
    EXPECT_FALSE(handling_in_streams[0].is_open());
    EXPECT_FALSE(run_has_failed());
}

TEST_F(OneThreadTeam, SummaryIgnoresThreadsThatDidNotRun) {
    run_regions();
    const double ran = team_results[0].handling.rate;
    // The bound is raised after a region of one thread, so the summary now covers four entries
    // that had no thread. Its total must still be the rate thread 0 reached.
    omp_set_num_threads(5);
    EXPECT_EQ(parallel_handling_summary(quiet), ran);
}

TEST_F(OneThreadTeam, RemovedDirectoryIsDiagnosedAndStillReported) {
    testing::remove_current_directory(directory);
    // The helper may skip the test when it cannot remove the directory, but that does not end this
    // function.
    if (IsSkipped()) {
        return;
    }
    ::testing::internal::CaptureStderr();
    run_regions();
    diagnose_parallel_handling();
    diagnose_parallel_access();
    diagnose_parallel_bulk();
    // Ends the capture begun before the regions, so the text holds what they and the three
    // diagnose calls wrote to standard error.
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();

    report_reader reader = console_reader();
    // The readers step over this line wherever it comes. The count below requires it once on the
    // console, and the results must not have it.
    reader.pass_over("Unable to open file");
    testing::read_parallel_handling(reader, sink_kind::console, 1, small_work, single_files_per_sec);
    testing::read_parallel_access(reader, sink_kind::console, 1, small_work, single_rates());
    testing::read_parallel_bulk(reader, sink_kind::console, 1, small_work, single_rates());
    reader.expect_end();
    EXPECT_EQ(reader.passed_over(), 1);
    EXPECT_EQ(results.str().find("Unable to open file"), std::string::npos);

    // The failures are merged over the team, so a message names the file with <thread> in place of
    // a number. The counts are those of the small run: 16 creations, 4096 + 2048 = 6144 puts, and
    // one bulk file.
    for (const char* expected : {
             "strovane: parallel file handling: cannot create data-windows-mac-mx-<thread>.tmp (16 failed creations "
             "in 1 thread): No such file",
             "strovane: parallel small-access write: cannot open data-windows-mac-mx-<thread>.tmp for writing (6144 "
             "failed puts in 1 thread): No such file",
             "strovane: parallel bulk write: cannot create data-windows-mac-mx-<thread> (1 failed creations in 1 "
             "thread): No such file",
         }) {
        EXPECT_NE(diagnostics.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << diagnostics;
    }
    EXPECT_TRUE(run_has_failed());
}

}  // namespace
}  // namespace strovane
