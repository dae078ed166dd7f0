#include <gtest/gtest.h>
#include <omp.h>

#include <sstream>

#include "driver/process_streams.hpp"
#include "parallel/parallel_tests.hpp"
#include "parallel/team_size.hpp"
#include "parallel/thread_file_names.hpp"
#include "parallel/thread_sums.hpp"
#include "parallel/thread_tables.hpp"
#include "report/failure_diagnostics.hpp"
#include "single/single_results.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"
#include "support/sinks_in_scratch_directory.hpp"

namespace strovane {
namespace {

using testing::report_reader;
using testing::sink_kind;

TEST(TeamSize, IsOneThreadPerProcessorUpToTheTableCapacity) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {96, 96}, {4096, 4096}, {4097, 4096}, {65536, 4096}, {0, 1}};
    for (const auto& [processors, team] : cases) {
        EXPECT_EQ(team_size(processors), team) << "for " << processors << " processors";
    }
}

TEST(ThreadFileNames, CarryTheThreadNumberInFull) {
    char name[thread_file_name_size];
    format_thread_scratch_file_name(name, 12);
    EXPECT_STREQ(name, "data-windows-mac-mx-12.tmp");
    format_thread_copy_file_name(name, 12);
    EXPECT_STREQ(name, "data-windows-mac-mx-12");
    format_thread_scratch_file_name(name, 0);
    EXPECT_STREQ(name, "data-windows-mac-mx-0.tmp");
    format_thread_copy_file_name(name, 4095);
    EXPECT_STREQ(name, "data-windows-mac-mx-4095");
}

TEST(ThreadSums, AddOnlyTheEntriesBelowTheMaximumThreadCount) {
    double table[max_thread_slots] = {};
    table[0] = 1.5;
    table[1] = 2.25;
    table[2] = 4.0;
    table[3] = 100.0;  // a thread beyond the bound, which must not count

    omp_set_num_threads(3);
    EXPECT_EQ(sum_thread_rates(table), 7.75);
    omp_set_num_threads(8);  // more than ran: the other entries are zero
    table[3] = 0.0;
    EXPECT_EQ(sum_thread_rates(table), 7.75);
    omp_set_num_threads(1);
    EXPECT_EQ(sum_thread_rates(table), 1.5);
}

constexpr access_counts small_access{4096, 2048};
constexpr testing::work_done small_work{16, 4096 + 2048, 8192};

// Both regions with a team of one thread, small, in a scratch directory.
class OneThreadTeam : public testing::sinks_in_scratch_directory {
protected:
    void run_regions() {
        omp_set_num_threads(1);
#pragma omp parallel
        parallel_handling_body(console, results, small_work.handling_iterations);
        parallel_handling_summary(console, results);
#pragma omp parallel
        parallel_speed_body(console, results, small_access, small_work.bulk_bytes);
        parallel_bulk_summary(console, results);
    }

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
    single_files_per_sec = 1000.0;
    single_low_write_rate = 2000.0;
    single_low_read_rate = 3000.0;
    single_high_write_rate = 4000.0;
    single_high_read_rate = 5000.0;
    run_regions();

    for (const sink_kind sink : {sink_kind::console, sink_kind::results}) {
        report_reader reader = sink == sink_kind::console ? console_reader() : results_reader();
        testing::read_parallel_handling(reader, sink, 1, small_work, single_files_per_sec);
        testing::read_parallel_access(reader, sink, 1, small_work, single_rates());
        testing::read_parallel_bulk(reader, sink, 1, small_work, single_rates());
        reader.expect_end();
    }

    EXPECT_EQ(total_handling_rate, thread_handling_rate[0]);
    EXPECT_EQ(total_low_write_rate, thread_low_write_rate[0]);
    EXPECT_EQ(total_low_read_rate, thread_low_read_rate[0]);
    EXPECT_EQ(total_high_write_rate, thread_high_write_rate[0]);
    EXPECT_EQ(total_high_read_rate, thread_high_read_rate[0]);
    EXPECT_DOUBLE_EQ(thread_low_write_rate[0], 6144.0 / thread_low_write_secs[0]);
    EXPECT_DOUBLE_EQ(thread_high_read_rate[0], 8192.0 / thread_high_read_secs[0]);
    EXPECT_DOUBLE_EQ(thread_high_write_secs[0], thread_high_write_end[0] - thread_high_write_start[0]);

    const auto scratch = testing::inspect_fill(directory.file("data-windows-mac-mx-0.tmp"), 0x0B);
    EXPECT_EQ(scratch.size, 4096);
    EXPECT_TRUE(scratch.all_equal);
    EXPECT_EQ(testing::read_file(directory.file("data-windows-mac-mx-0")),
              testing::read_file(directory.file("data-windows-mac-mx-0.tmp")));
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
    const double ran = thread_handling_rate[0];
    omp_set_num_threads(5);
    std::ostringstream ignored;
    parallel_handling_summary(ignored, ignored);
    EXPECT_EQ(total_handling_rate, ran);
}

TEST_F(OneThreadTeam, RemovedDirectoryIsDiagnosedAndStillReported) {
    testing::remove_current_directory(directory);
    if (IsSkipped()) {
        return;
    }
    ::testing::internal::CaptureStderr();
    run_regions();
    diagnose_parallel_handling();
    diagnose_parallel_access();
    diagnose_parallel_bulk();
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();

    report_reader reader = console_reader();
    reader.pass_over("Unable to open file");
    testing::read_parallel_handling(reader, sink_kind::console, 1, small_work, single_files_per_sec);
    testing::read_parallel_access(reader, sink_kind::console, 1, small_work, single_rates());
    testing::read_parallel_bulk(reader, sink_kind::console, 1, small_work, single_rates());
    reader.expect_end();
    EXPECT_EQ(reader.passed_over(), 1);
    EXPECT_EQ(results.str().find("Unable to open file"), std::string::npos);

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
