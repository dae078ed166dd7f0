// The counts of a run by name: the small-counts build sets each from its
// option and the tests pass each back from a run's counts, so a row whose
// two halves name different fields would run the tests at counts they do
// not check, or at the program's full counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/report_layout.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {
namespace {

TEST(RunCountOptions, EachSetsAndReadsItsOwnCountAlone) {
    const run_counts own{};
    std::uint64_t value = 3;
    for (const run_count_option& option : run_count_options) {
        SCOPED_TRACE(option.name);
        run_counts counts;
        option.set(counts, value);
        EXPECT_EQ(option.get(counts), value);
        for (const run_count_option& other : run_count_options) {
            if (&other != &option) {
                EXPECT_EQ(other.get(counts), other.get(own)) << other.name << " moved too";
            }
        }
        ++value;
    }
}

// What the tests pass is what their small run holds, and a count at the
// program's own is left to it.
TEST(RunCountOptions, ASmallRunPassesEveryCountItChanges) {
    const std::vector<std::string> given = test_support::count_arguments(test_support::small_run);
    run_counts read_back;
    for (std::size_t at = 0; at + 1 < given.size(); at += 2) {
        for (const run_count_option& option : run_count_options) {
            if (given[at] == option.name) {
                option.set(read_back, std::stoull(given[at + 1]));
            }
        }
    }
    for (const run_count_option& option : run_count_options) {
        EXPECT_EQ(option.get(read_back), option.get(test_support::small_run)) << option.name;
        EXPECT_EQ(option.get(test_support::small_run), option.small) << option.name;
    }
    EXPECT_EQ(given.size() % 2, 0u);
    EXPECT_LT(count_of(test_support::small_run, layout::measure::access_write),
              count_of(run_counts{}, layout::measure::access_write));
}

}  // namespace
}  // namespace strovane
