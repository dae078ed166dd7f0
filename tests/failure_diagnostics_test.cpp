#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "report/failure_diagnostics.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"

namespace strovane {
namespace {

std::string told(const std::function<void(failure_diagnostics&)>& diagnosis, failure_diagnostics& diagnostics) {
    ::testing::internal::CaptureStderr();
    diagnosis(diagnostics);
    return ::testing::internal::GetCapturedStderr();
}

// Each case fills a workload's tallies, tells them, and expects exactly these
// lines, in this order.
struct diagnosis_case {
    const char* name;
    std::function<void(failure_diagnostics&)> diagnosis;
    std::string lines;
};

TEST(FailureTables, TellEachKindThatHappenedInTableOrder) {
    const std::string no_file = failure_reason(ENOENT);
    const std::string no_space = failure_reason(ENOSPC);
    const diagnosis_case cases[] = {
        {"handling: creations and deletions, no others",
         [](failure_diagnostics& diagnostics) {
             handling_failures failures;
             failures[handling_failure::remove].count(ENOENT);
             failures[handling_failure::create].count(ENOENT);
             failures[handling_failure::create].count(ENOSPC);
             diagnostics.diagnose("file handling", "a.tmp", failures);
         },
         "strovane: file handling: cannot create a.tmp (2 failed creations): " + no_file + "\n" +
             "strovane: file handling: cannot delete a.tmp (1 failed deletions): " + no_file + "\n"},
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
             failures[access_write_failure::open].count(ENOENT);
             failures[access_write_failure::put].count(EBADF);
             failures[access_write_failure::put].count(EBADF);
             failures[access_write_failure::seek].count(EBADF);
             diagnostics.diagnose("small-access write", "a.tmp", failures);
         },
         "strovane: small-access write: cannot open a.tmp for writing (2 failed puts): " + no_file + "\n"},
        {"access read: an open that worked leaves every kind its own line",
         [](failure_diagnostics& diagnostics) {
             access_read_failures failures;
             failures[access_read_failure::get].count(early_end_of_file);
             failures[access_read_failure::seek].count(ENOSPC);
             diagnostics.diagnose("small-access read", "a.tmp", failures);
         },
         "strovane: small-access read: cannot read a.tmp (1 failed gets): the file ended early\n"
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
        {"nothing failed: nothing told",
         [](failure_diagnostics& diagnostics) {
             diagnostics.diagnose("bulk read", "a.tmp", bulk_read_failures{});
             diagnostics.diagnose("small-access write", "a.tmp", access_write_failures{});
         },
         ""},
    };
    for (const diagnosis_case& each : cases) {
        // Each case is a run of its own: only a line told marks it failed.
        failure_diagnostics diagnostics;
        EXPECT_EQ(told(each.diagnosis, diagnostics), each.lines) << each.name;
        EXPECT_EQ(diagnostics.run_has_failed(), !each.lines.empty()) << each.name;
    }
}

}  // namespace
}  // namespace strovane
