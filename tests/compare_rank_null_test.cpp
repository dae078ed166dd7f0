// The null distribution every rank test asks, against a brute force written
// here: every way of choosing the drawn side's runs among all, counted one
// by one, and the U of each; the two-sided p at each U (a tie's half
// included) and the interval's rank read off that count.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "compare/statistics/rank_null.hpp"

namespace strovane {
namespace {

// The U of the drawn side for each way of drawing `drawn` of the runs whose
// doubled ranks are `ranks`: the ranks it holds summed, halved, less
// drawn (drawn + 1) / 2.
std::vector<double> every_u(const std::vector<long long>& ranks, int drawn) {
    std::vector<double> all;
    const int count = static_cast<int>(ranks.size());
    for (unsigned chosen = 0; chosen < (1U << count); ++chosen) {
        if (std::popcount(chosen) != drawn) {
            continue;
        }
        long long sum = 0;
        for (int index = 0; index < count; ++index) {
            sum += (chosen >> index) & 1U ? ranks[static_cast<std::size_t>(index)] : 0;
        }
        all.push_back(static_cast<double>(sum) / 2.0 - drawn * (drawn + 1.0) / 2.0);
    }
    return all;
}

double brute_p(const std::vector<double>& all, double u) {
    const auto at_most = static_cast<double>(std::count_if(all.begin(), all.end(), [&](double v) { return v <= u; }));
    const auto at_least = static_cast<double>(std::count_if(all.begin(), all.end(), [&](double v) { return v >= u; }));
    return std::min(1.0, 2.0 * std::min(at_most, at_least) / static_cast<double>(all.size()));
}

std::vector<long long> untied_ranks(int count) {
    std::vector<long long> ranks;
    for (int rank = 1; rank <= count; ++rank) {
        ranks.push_back(2 * rank);
    }
    return ranks;
}

TEST(RankNull, TheExactTailsAreTheCountOfEveryArrangement) {
    struct null_case {
        const char* what;
        std::vector<long long> ranks;
        int drawn;
    };
    const null_case cases[] = {
        {"1 + 1", untied_ranks(2), 1},
        {"2 + 3", untied_ranks(5), 2},
        {"4 + 4", untied_ranks(8), 4},
        {"3 + 9", untied_ranks(12), 3},
        // mid-ranks doubled: two ties of two and one of three among 8
        {"4 + 4 with ties", {3, 3, 7, 7, 10, 10, 10, 16}, 4},
        {"1 + 6 with ties", {3, 3, 6, 9, 9, 13, 13}, 1},
    };
    for (const null_case& example : cases) {
        SCOPED_TRACE(example.what);
        const std::vector<double> all = every_u(example.ranks, example.drawn);
        const compare::rank_null null = compare::rank_null::of_ranks(example.ranks, example.drawn);
        const double pairings = example.drawn * static_cast<double>(example.ranks.size() - example.drawn);
        // Every half step from below the lowest U to past the highest: the
        // values the table holds and those between them.
        for (double u = -1.0; u <= pairings + 1.0; u += 0.5) {
            EXPECT_DOUBLE_EQ(null.two_sided_p(u), brute_p(all, u)) << "U = " << u;
        }
    }
}

// The interval's rank: the largest k whose U values below k hold at most the
// level in the two tails, from 1, below the limit; with what they hold.
TEST(RankNull, TheIntervalsRankIsTheLargestTheLevelAllows) {
    struct interval_case {
        int drawn;
        int rest;
        double level;
    };
    const interval_case cases[] = {{5, 5, 0.05}, {3, 8, 0.05}, {6, 9, 0.10}, {2, 2, 0.05}, {4, 7, 0.01}};
    for (const interval_case& example : cases) {
        SCOPED_TRACE(std::to_string(example.drawn) + " + " + std::to_string(example.rest));
        const std::vector<double> all = every_u(untied_ranks(example.drawn + example.rest), example.drawn);
        const auto limit = static_cast<std::size_t>(example.drawn * example.rest / 2);
        std::size_t k = 1;
        while (k < limit && brute_p(all, static_cast<double>(k)) <= example.level) {
            ++k;
        }
        const compare::rank_null::interval_rank rank =
            compare::rank_null::untied(example.drawn, example.rest).interval_at(example.level, limit);
        EXPECT_EQ(rank.k, k);
        EXPECT_DOUBLE_EQ(rank.outside, brute_p(all, static_cast<double>(k) - 1.0));
    }
}

// Past the exact table's cost, the normal curve: its p near the exact one
// where both can be had, and its point the normal curve's own.
TEST(RankNull, TheNormalCurveIsTheUsualOne) {
    EXPECT_NEAR(compare::normal_point(0.025), 1.959963984540054, 1e-12);
    EXPECT_NEAR(compare::normal_point(0.005), 2.5758293035489004, 1e-12);
    EXPECT_FALSE(compare::exact_test_for(200, 200));
    const compare::rank_null large = compare::rank_null::untied(200, 200);
    // U at the mean less 1.96 spreads and half a step: p = 0.05.
    const double spread = std::sqrt(compare::untied_u_variance(200, 200));
    EXPECT_NEAR(large.two_sided_p(200.0 * 200.0 / 2.0 - 1.959963984540054 * spread - 0.5), 0.05, 1e-9);
    EXPECT_DOUBLE_EQ(large.two_sided_p(200.0 * 200.0 / 2.0), 1.0);
}

// On the normal curve, as in the exact table, the interval's rank is the
// test's own: the largest k whose U below it, k - 1, the test puts at or
// below the level, and k itself above it, half step and all.
TEST(RankNull, TheNormalCurvesIntervalRankIsItsTests) {
    for (const auto& [drawn, rest] : {std::pair{80, 80}, std::pair{70, 95}, std::pair{120, 64}}) {
        const compare::rank_null null = compare::rank_null::untied(drawn, rest);
        for (const double level : {0.05, 0.01, 0.0033, 0.1, 0.0005}) {
            SCOPED_TRACE(std::to_string(drawn) + "+" + std::to_string(rest) + " at " + std::to_string(level));
            const auto limit = static_cast<std::size_t>(drawn) * static_cast<std::size_t>(rest) / 2;
            const compare::rank_null::interval_rank rank = null.interval_at(level, limit);
            ASSERT_GT(rank.k, 1u);
            EXPECT_LE(null.two_sided_p(static_cast<double>(rank.k) - 1.0), level);
            EXPECT_GT(null.two_sided_p(static_cast<double>(rank.k)), level);
        }
    }
}

}  // namespace
}  // namespace strovane
