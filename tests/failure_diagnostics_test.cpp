#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>

#include "report/failure_diagnostics.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"

namespace strovane {
namespace {

// Each case fills a workload's tallies, tells them, and expects exactly these
// lines, in this order.
struct diagnosis_case {
    const char* name;
    // Receives the loop's object by reference, so the state left by one diagnose call is still
    // there for the row's next one.
    std::function<void(failure_diagnostics&)> diagnosis;
    // The complete expected output, each line with its newline. An empty string also means that
    // the run must not count as failed.
    std::string lines;
};

TEST(FailureTables, TellEachKindThatHappenedInTableOrder) {
    const std::string no_file = failure_reason(ENOENT);
    const std::string no_space = failure_reason(ENOSPC);
    // What a missing or short file the run had made, in a folder that is
    // still there, can only mean.
    const std::string taken = " (another program is using the run's files: is a second run going on in this folder?)";
    const diagnosis_case cases[] = {
        {"handling: creations and deletions, no others; no file to delete after a refused create",
         [](failure_diagnostics& diagnostics) {
             handling_failures failures;
             failures[handling_failure::remove].count(ENOENT);
             failures[handling_failure::create].count(EACCES);
             failures[handling_failure::create].count(ENOSPC);
             diagnostics.diagnose("file handling", "a.tmp", failures);
         },
         "strovane: file handling: cannot create a.tmp (2 failed creations): " + failure_reason(EACCES) + "\n" +
             "strovane: file handling: cannot delete a.tmp (1 failed deletions): " + no_file + "\n"},
        {"handling: a create finds no folder entry in a folder that is there, as when another run deletes it",
         [](failure_diagnostics& diagnostics) {
             handling_failures failures;
             failures[handling_failure::create].count(ENOENT);
             failures[handling_failure::remove].count(ENOENT);
             diagnostics.diagnose("file handling", "a.tmp", failures);
         },
         "strovane: file handling: cannot create a.tmp (1 failed creations): " + no_file + taken + "\n" +
             "strovane: file handling: cannot delete a.tmp (1 failed deletions): " + no_file + taken + "\n"},
        {"a reopen names the file as opened for reading",
         [](failure_diagnostics& diagnostics) {
             handling_failures failures;
             failures[handling_failure::reopen].count(ENOSPC);
             diagnostics.diagnose("file handling", "a.tmp", failures);
         },
         "strovane: file handling: cannot open a.tmp for reading (1 failed opens): " + no_space + "\n"},
        {"access write: a failed open is told alone, with the puts it cost",
         [](failure_diagnostics& diagnostics) {
             access_write_failures failures;
             failures[access_write_failure::open].count(EACCES);
             failures[access_write_failure::put].count(EBADF);
             failures[access_write_failure::put].count(EBADF);
             failures[access_write_failure::seek].count(EBADF);
             diagnostics.diagnose("small-access write", "a.tmp", failures);
         },
         "strovane: small-access write: cannot open a.tmp for writing (2 failed puts): " + failure_reason(EACCES) +
             "\n"},
        {"access write: a failed open that cost no puts (a count of 0) is told by its own count, never dropped",
         [](failure_diagnostics& diagnostics) {
             access_write_failures failures;
             failures[access_write_failure::open].count(EACCES);
             diagnostics.diagnose("small-access write", "a.tmp", failures);
         },
         "strovane: small-access write: cannot open a.tmp for writing (1 failed opens): " + failure_reason(EACCES) +
             "\n"},
        {"access read: an open that worked leaves every kind its own line",
         [](failure_diagnostics& diagnostics) {
             access_read_failures failures;
             failures[access_read_failure::get].count(early_end_of_file);
             failures[access_read_failure::seek].count(ENOSPC);
             diagnostics.diagnose("small-access read", "a.tmp", failures);
         },
         "strovane: small-access read: cannot read a.tmp (1 failed gets): the file ended early" + taken +
             "\n"
             "strovane: small-access read: cannot seek in a.tmp (1 failed seeks): " +
             no_space + "\n"},
        {"bulk: a team's merged tallies say in how many threads",
         [](failure_diagnostics& diagnostics) {
             bulk_write_failures first;
             bulk_write_failures second;
             bulk_write_failures third;
             second[bulk_write_failure::write].count(ENOSPC);
             third[bulk_write_failure::write].count(ENOENT);
             bulk_write_failures merged;
             merged.merge(first);
             merged.merge(second);
             merged.merge(third);
             diagnostics.diagnose("parallel bulk write", "b-<thread>", merged);
         },
         "strovane: parallel bulk write: cannot write b-<thread> (2 failed writes in 2 threads): " + no_space + "\n"},
        {"handling: the file is gone between the create and the reopen, and at the delete",
         [](failure_diagnostics& diagnostics) {
             handling_failures failures;
             failures[handling_failure::reopen].count(ENOENT);
             failures[handling_failure::remove].count(ENOENT);
             failures[handling_failure::remove].count(ENOENT);
             diagnostics.diagnose("file handling", "a.tmp", failures);
         },
         "strovane: file handling: cannot open a.tmp for reading (1 failed opens): " + no_file + taken + "\n" +
             "strovane: file handling: cannot delete a.tmp (2 failed deletions): " + no_file + taken + "\n"},
        {"bulk read: the file an earlier phase wrote is gone",
         [](failure_diagnostics& diagnostics) {
             bulk_read_failures failures;
             failures[bulk_read_failure::open].count(ENOENT);
             diagnostics.diagnose("bulk read", "a.tmp", failures);
         },
         "strovane: bulk read: cannot open a.tmp for reading (1 failed opens): " + no_file + taken + "\n"},
        {"access read: a failed open is told alone, and the file was the run's",
         [](failure_diagnostics& diagnostics) {
             access_read_failures failures;
             failures[access_read_failure::open].count(ENOENT);
             failures[access_read_failure::get].count(EBADF);
             diagnostics.diagnose("small-access read", "a.tmp", failures);
         },
         "strovane: small-access read: cannot open a.tmp for reading (1 failed gets): " + no_file + taken + "\n"},
        {"after an earlier failure a missing file may be its consequence: told bare",
         [](failure_diagnostics& diagnostics) {
             access_write_failures written;
             written[access_write_failure::put].count(ENOSPC);
             diagnostics.diagnose("small-access write", "a.tmp", written);
             access_read_failures read;
             read[access_read_failure::get].count(early_end_of_file);
             diagnostics.diagnose("small-access read", "a.tmp", read);
         },
         "strovane: small-access write: cannot write a.tmp (1 failed puts): " + no_space + "\n" +
             "strovane: small-access read: cannot read a.tmp (1 failed gets): the file ended early\n"},
        {"a file taken by another program does not make the next missing file the run's own doing",
         [](failure_diagnostics& diagnostics) {
             handling_failures handled;
             handled[handling_failure::remove].count(ENOENT);
             diagnostics.diagnose("file handling", "a.tmp", handled);
             bulk_read_failures read;
             read[bulk_read_failure::open].count(ENOENT);
             diagnostics.diagnose("bulk read", "a.tmp", read);
         },
         "strovane: file handling: cannot delete a.tmp (1 failed deletions): " + no_file + taken + "\n" +
             "strovane: bulk read: cannot open a.tmp for reading (1 failed opens): " + no_file + taken + "\n"},
        {"after a failure of the run's own, a missing file is told bare",
         [](failure_diagnostics& diagnostics) {
             diagnostics.diagnose("cannot create the results file r.txt", ENOSPC);
             bulk_read_failures read;
             read[bulk_read_failure::open].count(ENOENT);
             diagnostics.diagnose("bulk read", "a.tmp", read);
         },
         "strovane: cannot create the results file r.txt: " + no_space + "\n" +
             "strovane: bulk read: cannot open a.tmp for reading (1 failed opens): " + no_file + "\n"},
        {"a step on an open file that finds nothing (a network share gone) blames no other program",
         [](failure_diagnostics& diagnostics) {
             bulk_write_failures written;
             written[bulk_write_failure::close].count(ENOENT);
             diagnostics.diagnose("bulk write", "b.tmp", written);
             handling_failures handled;
             handled[handling_failure::close].count(ENOENT);
             diagnostics.diagnose("file handling", "a.tmp", handled);
         },
         "strovane: bulk write: cannot close b.tmp (1 failed closes): " + no_file + "\n" +
             "strovane: file handling: cannot close a.tmp (1 failed closes): " + no_file + "\n"},
        {"nothing failed: nothing told",
         [](failure_diagnostics& diagnostics) {
             diagnostics.diagnose("bulk read", "a.tmp", bulk_read_failures{});
             diagnostics.diagnose("small-access write", "a.tmp", access_write_failures{});
         },
         ""},
    };
    for (const diagnosis_case& each : cases) {
        // Each case is a run of its own: only a line told marks it failed.
        std::ostringstream errors;
        failure_diagnostics diagnostics(errors);
        each.diagnosis(diagnostics);
        EXPECT_EQ(errors.str(), each.lines) << each.name;
        EXPECT_EQ(diagnostics.run_has_failed(), !each.lines.empty()) << each.name;
    }
}

}  // namespace
}  // namespace strovane
