// How large a ratio is, with what certainty: the Hodges-Lehmann estimate
// and its distribution-free interval, against a brute force written out
// here: every ratio of a run of one column to a run of the other, sorted;
// the interval's ranks from the distribution of U counted over every way of
// drawing one side's ranks from all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/ratio_estimate.hpp"

namespace strovane {
namespace {

struct brute_force {
    double estimate;
    double low;
    double high;
    double confidence;
};

// Every `n`-subset of ranks 1..all, one bit pattern at a time.
std::vector<double> u_chances_by_enumeration(int n, int m) {
    const int all = n + m;
    std::vector<double> counts(static_cast<std::size_t>(n * m) + 1, 0.0);
    double total = 0.0;
    for (unsigned pattern = 0; pattern < (1u << all); ++pattern) {
        if (std::popcount(pattern) != n) {
            continue;
        }
        int rank_sum = 0;
        for (int rank = 1; rank <= all; ++rank) {
            rank_sum += (pattern >> (rank - 1)) & 1u ? rank : 0;
        }
        counts[static_cast<std::size_t>(rank_sum - n * (n + 1) / 2)] += 1.0;
        total += 1.0;
    }
    for (double& count : counts) {
        count /= total;
    }
    return counts;
}

brute_force by_brute_force(const std::vector<double>& first, const std::vector<double>& other) {
    std::vector<double> ratios;
    for (const double from : first) {
        for (const double to : other) {
            ratios.push_back(to / from);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t count = ratios.size();
    brute_force result{};
    result.estimate = count % 2 == 1 ? ratios[count / 2] : std::sqrt(ratios[count / 2 - 1] * ratios[count / 2]);
    const std::vector<double> chances =
        u_chances_by_enumeration(static_cast<int>(first.size()), static_cast<int>(other.size()));
    // The largest k whose lower tail P(U <= k - 1), twice, stays within 5 %.
    std::size_t k = 1;
    double tail = chances[0];
    for (std::size_t next = 1; next < count / 2; ++next) {
        double below = 0.0;
        for (std::size_t u = 0; u <= next; ++u) {
            below += chances[u];
        }
        if (2.0 * below > 0.05) {
            break;
        }
        k = next + 1;
        tail = below;
    }
    result.low = ratios[k - 1];
    result.high = ratios[count - k];
    result.confidence = 1.0 - 2.0 * tail;
    return result;
}

TEST(RatioEstimate, MatchesEveryPairwiseRatioAndTheExactIntervalRanks) {
    struct estimate_case {
        const char* what;
        std::vector<double> first;
        std::vector<double> other;
    };
    const estimate_case cases[] = {
        {"5+5 apart", {100, 102, 98, 101, 99}, {200, 205, 190, 210, 198}},
        {"5+5 interleaved", {1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}},
        {"3+3: no 95 % interval, the level they allow", {10, 11, 12}, {20, 21, 22}},
        {"4+6", {1.5, 4.5, 2.5, 9.5}, {3.5, 5.5, 6.5, 7.5, 8.5, 10.5}},
        {"2+7", {5, 6}, {1, 5.5, 2, 7, 3, 4, 6.5}},
        {"6+6 noisy", {276, 3478, 512, 718, 1560, 953}, {2990, 2085, 3390, 6031, 1934, 6731}},
        {"9+2: the first column the larger", {5, 9, 2, 8, 4, 7, 1, 6, 3}, {4.5, 10}},
        {"2+9", {4.5, 10}, {5, 9, 2, 8, 4, 7, 1, 6, 3}},
        {"12+1", {12, 3, 7, 1, 9, 5, 11, 2, 8, 4, 10, 6}, {6.5}},
    };
    for (const estimate_case& example : cases) {
        SCOPED_TRACE(example.what);
        const brute_force expected = by_brute_force(example.first, example.other);
        const std::optional<compare::ratio_estimate> got =
            compare::estimate_ratio(example.first, example.other, compare::noise_level);
        ASSERT_TRUE(got.has_value());
        EXPECT_DOUBLE_EQ(got->estimate, expected.estimate);
        EXPECT_DOUBLE_EQ(got->low, expected.low);
        EXPECT_DOUBLE_EQ(got->high, expected.high);
        EXPECT_NEAR(got->confidence, expected.confidence, 1e-12);
        EXPECT_LE(got->low, got->estimate);
        EXPECT_GE(got->high, got->estimate);
    }
    // 5+5 reaches 95 %: 1 - 2 * 4/252, the tail of U up to 2 (1 + 1 + 2 of the 252 ways).
    EXPECT_NEAR(compare::estimate_ratio({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, compare::noise_level)->confidence,
                1.0 - 8.0 / 252.0, 1e-12);
    // None where the runs allow no interval, or a figure is 0.
    EXPECT_FALSE(compare::estimate_ratio({1}, {2}, compare::noise_level).has_value());
    EXPECT_FALSE(compare::estimate_ratio({0, 1, 2}, {2, 3, 4}, compare::noise_level).has_value());
    EXPECT_FALSE(compare::estimate_ratio({}, {2, 3, 4}, compare::noise_level).has_value());
}

// A baseline of many runs against one new run, as a fleet is compared: the
// interval's table is drawn on the one run's side, whichever column it is.
// One run falls at any of the 2501 places among 2500 others alike, so U is
// uniform on 0..2500 and the interval leaves out the 62 lowest and highest
// ratios (2 * 62 / 2501 <= 5 % < 2 * 63 / 2501).
TEST(RatioEstimate, OneRunAgainstManyEitherWayRound) {
    std::vector<double> fleet;
    for (int run = 1; run <= 2500; ++run) {
        fleet.push_back(1000.0 + run);
    }
    const std::vector<double> one{2000.5};
    const std::optional<compare::ratio_estimate> new_against_fleet =
        compare::estimate_ratio(fleet, one, compare::noise_level);
    const std::optional<compare::ratio_estimate> fleet_against_new =
        compare::estimate_ratio(one, fleet, compare::noise_level);
    ASSERT_TRUE(new_against_fleet.has_value());
    ASSERT_TRUE(fleet_against_new.has_value());
    const double confidence = 1.0 - 2.0 * 62.0 / 2501.0;
    EXPECT_NEAR(new_against_fleet->confidence, confidence, 1e-12);
    EXPECT_NEAR(fleet_against_new->confidence, confidence, 1e-12);
    // The 62nd smallest of 2000.5 / run is 2000.5 / 2439.
    EXPECT_DOUBLE_EQ(new_against_fleet->low, 2000.5 / (1000.0 + 2439));
    EXPECT_DOUBLE_EQ(new_against_fleet->high, 2000.5 / (1000.0 + 62));
    EXPECT_DOUBLE_EQ(fleet_against_new->low, (1000.0 + 62) / 2000.5);
    EXPECT_DOUBLE_EQ(fleet_against_new->estimate, 1.0 / new_against_fleet->estimate);
}

// Beyond the exact table (80 + 80 runs, the normal curve), the interval
// leaves 1 out exactly where the test says p below the level: both with the
// test's half step. Runs moved by a ratio that puts the test near the
// level, so that either can come.
TEST(RatioEstimate, TheNormalCurvesIntervalAgreesWithItsTest) {
    std::mt19937_64 engine(17);
    std::normal_distribution<double> noise(0.0, 0.2);
    int beyond = 0;
    int within = 0;
    for (int example = 0; example < 200; ++example) {
        std::vector<double> first;
        std::vector<double> other;
        for (int run = 0; run < 80; ++run) {
            first.push_back(std::exp(noise(engine)));
            other.push_back(std::exp(noise(engine) + 0.063));
        }
        const double p = compare::mann_whitney_p(first, other);
        const std::optional<compare::ratio_estimate> interval =
            compare::estimate_ratio(first, other, compare::noise_level);
        ASSERT_TRUE(interval.has_value());
        const bool leaves_out_one = interval->low > 1.0 || interval->high < 1.0;
        // A p within a hair of the level is rounding's to decide.
        if (std::abs(p - compare::noise_level) > 1e-3) {
            EXPECT_EQ(leaves_out_one, p < compare::noise_level) << p;
        }
        (leaves_out_one ? beyond : within) += 1;
    }
    EXPECT_GT(beyond, 20);
    EXPECT_GT(within, 20);
}

}  // namespace
}  // namespace strovane
