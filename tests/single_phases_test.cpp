#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "phases/single_phases.hpp"
#include "report/failure_diagnostics.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"
#include "support/sinks_in_scratch_directory.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {
namespace {

using test_support::inspect_fill;
using test_support::report_reader;
using test_support::sink_kind;

using test_support::small_access_counts;
using test_support::small_work;

// The small run with a handling count of its own.
run_counts handling_of(std::uint64_t iterations) {
    run_counts counts = test_support::small_run;
    counts.handling_iterations = iterations;
    return counts;
}

// Each test runs the single-thread phases small in a scratch directory of its
// own and reads both sinks back.
class SinglePhases : public test_support::sinks_in_scratch_directory {};

TEST_F(SinglePhases, FileHandlingLeavesNoFileAndBothStreamsClosed) {
    single_handling_phase(*run, sinks, test_support::small_run);

    report_reader on_console = console_reader();
    const auto console_figures = test_support::read_single_handling(on_console, sink_kind::console, small_work);
    on_console.expect_end();
    report_reader in_results = results_reader();
    const auto results_figures = test_support::read_single_handling(in_results, sink_kind::results, small_work);
    in_results.expect_end();

    EXPECT_TRUE(test_support::close_to(console_figures.files_per_sec, run->single[layout::measure::handling].rate));
    EXPECT_EQ(console_figures.files_per_sec, results_figures.files_per_sec);
    EXPECT_FALSE(run->single_streams.handling.output.is_open());
    EXPECT_FALSE(run->single_streams.handling.input.is_open());
    EXPECT_TRUE(directory.entries().empty());
    EXPECT_FALSE(run->diagnostics.run_has_failed());
}

TEST_F(SinglePhases, FileHandlingTruncatesAndDeletesAFileLeftBefore) {
    { std::ofstream(directory.file(scratch_file_name)) << "left over"; }
    single_handling_phase(*run, sinks, handling_of(3));
    EXPECT_TRUE(directory.entries().empty());
    EXPECT_FALSE(run->diagnostics.run_has_failed());
}

TEST_F(SinglePhases, SmallAccessLeavesTheFileFullOfElevensAndTheWriterOpen) {
    single_access_phase(*run, sinks, test_support::small_run);

    for (const sink_kind sink : {sink_kind::console, sink_kind::results}) {
        report_reader reader = sink == sink_kind::console ? console_reader() : results_reader();
        test_support::single_figures figures;
        test_support::read_single_access(reader, sink, small_work, false, figures);
        reader.expect_end();
        // The rates kept for the team summaries are the ones reported.
        EXPECT_TRUE(test_support::close_to(figures.access_write.rate, run->single[layout::measure::access_write].rate));
        EXPECT_TRUE(test_support::close_to(figures.access_read.rate, run->single[layout::measure::access_read].rate));
    }

    const auto fill = inspect_fill(directory.file(scratch_file_name), 0x0B);
    EXPECT_EQ(fill.size, 4096);
    EXPECT_TRUE(fill.all_equal);
    EXPECT_TRUE(run->single_streams.access.output.is_open());
    EXPECT_TRUE(run->single_streams.access.output.good());
    EXPECT_FALSE(run->single_streams.access.input.is_open());
    EXPECT_FALSE(run->diagnostics.run_has_failed());
    run->single_streams.access.output.close();
}

TEST_F(SinglePhases, BulkCopiesTheScratchFileAndClosesEverySingleStream) {
    single_access_phase(*run, sinks, test_support::small_run);
    console.str("");
    results.str("");
    single_bulk_phase(*run, sinks, test_support::small_run);

    for (const sink_kind sink : {sink_kind::console, sink_kind::results}) {
        report_reader reader = sink == sink_kind::console ? console_reader() : results_reader();
        test_support::single_figures figures;
        test_support::read_single_bulk(reader, sink, small_work, figures);
        reader.expect_end();
        EXPECT_TRUE(test_support::close_to(figures.bulk_read.rate, run->single[layout::measure::bulk_read].rate));
        EXPECT_TRUE(test_support::close_to(figures.bulk_write.rate, run->single[layout::measure::bulk_write].rate));
    }

    EXPECT_EQ(test_support::read_file(directory.file(bulk_copy_file_name)),
              test_support::read_file(directory.file(scratch_file_name)));
    EXPECT_EQ(inspect_fill(directory.file(bulk_copy_file_name), 0x0B).size, 4096);
    EXPECT_FALSE(run->single_streams.access.output.is_open());
    EXPECT_FALSE(run->single_streams.access.input.is_open());
    EXPECT_FALSE(run->single_streams.bulk.output.is_open());
    EXPECT_FALSE(run->diagnostics.run_has_failed());
}

TEST_F(SinglePhases, BulkCopiesAFileOfAnotherSizeButCountsTheFixedBytes) {
    { std::ofstream(directory.file(scratch_file_name), std::ios::binary) << std::string(1000, 'x'); }
    single_bulk_phase(*run, sinks, test_support::small_run);
    EXPECT_EQ(test_support::read_file(directory.file(bulk_copy_file_name)), std::string(1000, 'x'));
    report_reader reader = console_reader();
    test_support::single_figures figures;
    // The figures read back check each rate against 8192 bytes and its seconds.
    test_support::read_single_bulk(reader, sink_kind::console, small_work, figures);
    EXPECT_TRUE(test_support::close_to(figures.bulk_read.rate, run->single[layout::measure::bulk_read].rate));
    EXPECT_FALSE(run->diagnostics.run_has_failed());
}

TEST_F(SinglePhases, BulkWithoutAScratchFileTransfersNothingAndSaysSo) {
    single_bulk_phase(*run, sinks, test_support::small_run);
    const std::string diagnostics = errors.str();

    report_reader reader = console_reader();
    test_support::single_figures figures;
    test_support::read_single_bulk(reader, sink_kind::console, small_work, figures);
    reader.expect_end();
    EXPECT_GT(figures.bulk_read.secs, 0.0);
    EXPECT_EQ(test_support::read_file(directory.file(bulk_copy_file_name)), "");
    EXPECT_TRUE(
        test_support::contains(diagnostics,
                               "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): "
                               "No such file or directory"))
        << diagnostics;
    EXPECT_TRUE(run->diagnostics.run_has_failed());
}

// What a second run in the same folder does to this one: the scratch file
// the small accesses wrote is gone when the bulk read opens it.
TEST_F(SinglePhases, AScratchFileTakenAwayIsToldAsAnotherProgramsDoing) {
    single_access_phase(*run, sinks, test_support::small_run);
    run->single_streams.access.output.close();
    ASSERT_TRUE(std::filesystem::remove(directory.file(scratch_file_name)));
    single_bulk_phase(*run, sinks, test_support::small_run);
    const std::string diagnostics = errors.str();

    EXPECT_EQ(diagnostics, "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): " +
                               failure_reason(ENOENT) +
                               " (another program is using the run's files: is a second run going on in this "
                               "folder?)\n");
    EXPECT_EQ(directory.entries(), std::vector<std::string>{bulk_copy_file_name});
}

TEST_F(SinglePhases, ADirectoryUnderTheScratchNameEndsTheReadsAndIsKept) {
    // A directory opens for reading on some systems but never reaches an end
    // of file; the read pass must still end.
    ASSERT_TRUE(std::filesystem::create_directory(scratch_file_name));
    { std::ofstream(directory.file(std::string(scratch_file_name) + "/keep")) << "kept"; }
    single_handling_phase(*run, sinks, handling_of(4));
    single_access_phase(*run, sinks, test_support::small_run);
    single_bulk_phase(*run, sinks, test_support::small_run);
    const std::string diagnostics = errors.str();

    EXPECT_EQ(test_support::read_file(directory.file(std::string(scratch_file_name) + "/keep")), "kept");
    EXPECT_TRUE(test_support::contains(
        diagnostics, "strovane: file handling: cannot create data-windows-mac-mx.tmp (4 failed creations)"))
        << diagnostics;
    EXPECT_TRUE(test_support::contains(diagnostics,
                                       "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing "
                                       "(6144 failed puts)"))
        << diagnostics;
    EXPECT_TRUE(run->diagnostics.run_has_failed());
}

TEST_F(SinglePhases, AnEmptyDirectoryUnderTheScratchNameIsNotDeleted) {
    // The delete of each round is meant for files; the C library's remove()
    // would take an empty directory away as well.
    ASSERT_TRUE(std::filesystem::create_directory(scratch_file_name));
    single_handling_phase(*run, sinks, handling_of(4));
    const std::string diagnostics = errors.str();
    EXPECT_EQ(directory.entries(), std::vector<std::string>{scratch_file_name});
    // The reason is the system's own: "Is a directory" on POSIX, "Permission
    // denied" on Windows.
    EXPECT_TRUE(test_support::contains(
        diagnostics, "strovane: file handling: cannot delete data-windows-mac-mx.tmp (4 failed deletions): "))
        << diagnostics;
}

// A directory that has been removed while a process stands in it: nothing
// can be created there.
class RemovedDirectory : public SinglePhases {
protected:
    // Runs after the fixture is constructed and before the test body, so every phase starts with
    // the directory already gone. It calls no base SetUp and therefore relies on the constructors
    // for the sinks and the run state.
    void SetUp() override { test_support::remove_current_directory(directory); }
};

TEST_F(RemovedDirectory, EveryTestStillReportsAndTheReadSaysUnableToOpen) {
    single_handling_phase(*run, sinks, test_support::small_run);
    single_access_phase(*run, sinks, test_support::small_run);
    single_bulk_phase(*run, sinks, test_support::small_run);
    const std::string diagnostics = errors.str();

    report_reader on_console = console_reader();
    test_support::read_single_phases(on_console, sink_kind::console, small_work, true);
    on_console.expect_end();
    report_reader in_results = results_reader();
    test_support::read_single_phases(in_results, sink_kind::results, small_work, false);
    in_results.expect_end();

    for (const char* expected : {
             "strovane: file handling: cannot create data-windows-mac-mx.tmp (16 failed creations): No such file",
             "strovane: file handling: cannot delete data-windows-mac-mx.tmp (16 failed deletions): No such file",
             "strovane: small-access write: cannot open data-windows-mac-mx.tmp for writing (6144 failed puts): "
             "No such file",
             "strovane: small-access read: cannot open data-windows-mac-mx.tmp for reading (2048 failed gets): "
             "No such file",
             "strovane: bulk read: cannot open data-windows-mac-mx.tmp for reading (1 failed opens): No such file",
             "strovane: bulk write: cannot create data-windows-mac-mx (1 failed creations): No such file",
         }) {
        EXPECT_TRUE(test_support::contains(diagnostics, expected)) << "missing: " << expected << "\nin:\n"
                                                                   << diagnostics;
    }
    // The folder went, not a file from under the run.
    EXPECT_FALSE(test_support::contains(diagnostics, "another program")) << diagnostics;
    EXPECT_TRUE(run->diagnostics.run_has_failed());
}

}  // namespace
}  // namespace strovane
