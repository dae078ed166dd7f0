// The rank test behind strovane-compare's verdicts, against p-values that
// no code of ours computed: SciPy 1.10.1 (Debian 12's python3-scipy),
//   scipy.stats.mannwhitneyu(x, y, alternative="two-sided", method="exact")
// where the samples have no ties, and where they have,
//   scipy.stats.permutation_test((x, y), U statistic of mannwhitneyu,
//       permutation_type="independent", n_resamples=numpy.inf,
//       alternative="two-sided")
// the exact permutation distribution (twice the smaller tail, at most 1).
// The no-tie cases with two runs a side or more agreed between the two
// calls to 1e-12. A few runs against thousands at given ranks (the other
// side every rank left): mannwhitneyu(..., method="exact") too. Where the
// exact table is too costly and runs are tied (61 + 61 runs):
// mannwhitneyu(..., method="asymptotic", use_continuity=True).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

#include "compare/statistics/mann_whitney.hpp"

namespace strovane {
namespace {

struct reference_case {
    const char* what;
    std::vector<double> first;
    std::vector<double> second;
    double p_value;
};

// 0, 0, 1, 1, 2, ... plus `offset`: `count` values, most of them tied.
std::vector<double> halves(int count, double offset) {
    std::vector<double> values;
    for (int index = 0; index < count; ++index) {
        values.push_back(static_cast<double>(index / 2) + offset);
    }
    return values;
}

// first, first + 1, ..., last, each plus `offset`.
std::vector<double> steps(int first, int last, double offset) {
    std::vector<double> values;
    for (int value = first; value <= last; ++value) {
        values.push_back(static_cast<double>(value) + offset);
    }
    return values;
}

// Of the ranks 1 to `all`, those in `chosen` (one side's), or the others.
std::vector<double> at_ranks(const std::vector<int>& chosen) { return {chosen.begin(), chosen.end()}; }
std::vector<double> besides(int all, const std::vector<int>& chosen) {
    std::vector<double> values;
    for (int rank = 1; rank <= all; ++rank) {
        if (std::find(chosen.begin(), chosen.end(), rank) == chosen.end()) {
            values.push_back(rank);
        }
    }
    return values;
}

TEST(MannWhitney, TwoSidedPValuesAsAnIndependentPackageGivesThem) {
    // A machine's runs against a fleet's: a few runs against thousands, at
    // the levels a fleet's thousands of tests are held to, where the normal
    // curve cannot go (for 6 + 3000 its most extreme arrangement is 2e-5).
    const std::vector<int> lowest = {1, 2, 3, 4, 5, 6};
    const std::vector<int> low = {3, 20, 41, 77, 150, 260};
    const std::vector<int> high = {2900, 2950, 2990, 3001, 3004, 3006};
    const std::vector<int> spread = {1, 3, 8, 15, 30, 60, 100, 200, 400, 800};
    const reference_case cases[] = {
        {"1+1", {1.0}, {2.0}, 1.0},
        {"2+2 separated", {10.5, 11.0}, {12.25, 13.0}, 0.3333333333333333},
        {"3+3 separated", {100.0, 101.0, 102.0}, {200.0, 201.0, 202.0}, 0.1},
        {"3+4 separated", {3.1, 3.2, 3.3}, {1.1, 1.2, 1.3, 1.4}, 0.05714285714285714},
        {"4+4 separated", {1.0, 2.0, 3.0, 4.0}, {5.0, 6.0, 7.0, 8.0}, 0.02857142857142857},
        {"5+5 separated",
         {2764.2, 2801.5, 2790.0, 2750.3, 2811.9},
         {3120.4, 3090.8, 3150.1, 3101.7, 3088.6},
         0.007936507936507936},
        {"5+5 interleaved", {1.0, 3.0, 5.0, 7.0, 9.0}, {2.0, 4.0, 6.0, 8.0, 10.0}, 0.6904761904761905},
        {"4+6 mixed", {1.5, 4.5, 2.5, 9.5}, {3.5, 5.5, 6.5, 7.5, 8.5, 10.5}, 0.2571428571428571},
        {"7+5 mixed", {12.0, 15.0, 11.0, 19.0, 14.0, 13.0, 18.0}, {16.0, 21.0, 17.0, 22.0, 20.0}, 0.030303030303030304},
        {"1+8 in the middle", {4.5}, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}, 1.0},
        {"8+8 separated", {1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}, 0.0001554001554001554},
        {"8+8 mixed",
         {1.1, 2.3, 3.7, 5.2, 6.8, 8.1, 9.9, 12.5},
         {2.9, 4.4, 6.1, 7.3, 10.2, 11.8, 13.3, 14.6},
         0.23449883449883446},
        {"ties 5+5", {1.0, 2.0, 2.0, 3.0, 4.0}, {2.0, 3.0, 3.0, 5.0, 6.0}, 0.21428571428571427},
        {"ties 3+3 separated", {1.0, 1.0, 2.0}, {3.0, 3.0, 4.0}, 0.1},
        {"identical 4+4", {7.0, 7.0, 7.0, 7.0}, {7.0, 7.0, 7.0, 7.0}, 1.0},
        {"ties 6+8", {10, 20, 20, 30, 40, 40}, {20, 30, 30, 40, 50, 50, 60, 20}, 0.22843822843822845},
        {"ties 8+8", {1, 1, 2, 2, 3, 3, 4, 4}, {2, 3, 3, 4, 4, 5, 5, 6}, 0.05143745143745144},
        {"ties 2+7", {5.0, 5.0}, {1.0, 5.0, 2.0, 5.0, 3.0, 4.0, 6.0}, 0.6111111111111112},
        {"61+61 with ties, normal approximation", halves(61, 0.0), halves(61, 3.0), 0.0754669127485136},
        // One side of a few runs against many: exact, where the normal
        // approximation is far off (it gave 0.094 for 1+60).
        {"1+60 separated", {100.5}, steps(1, 60, 0.0), 0.03278688524590164},
        {"1+200 separated", {0.5}, steps(1, 200, 0.0), 0.009950248756218905},
        {"1+1000 separated", {2000.0}, steps(1, 1000, 0.0), 0.001998001998001998},
        {"2+100 separated", {1000.0, 1001.0}, steps(1, 100, 0.0), 0.00038827412152980003},
        {"5+56 separated", steps(1000, 1004, 0.0), steps(1, 56, 0.0), 3.3618264937813775e-07},
        {"5+56 mixed", {3.5, 20.5, 30.5, 40.5, 55.5}, steps(1, 56, 0.0), 0.848419445678515},
        {"31+31 shifted", steps(0, 30, 0.0), steps(0, 30, 5.5), 0.028381046130254585},
        // One run above 5000 others: its rank is one of 5001 alike, and it
        // holds the highest, p = 2 / 5001 exactly (the normal approximation
        // gave 0.083); tied with the highest, the mid-rank is reached by 2 of
        // the 5001, p = 4 / 5001.
        {"1+5000 separated", {6000.0}, steps(1, 5000, 0.0), 2.0 / 5001.0},
        {"1+5000 tied with the highest", {5000.0}, steps(1, 5000, 0.0), 4.0 / 5001.0},
        {"6+3000 lowest", at_ranks(lowest), besides(3006, lowest), 1.961539669800758e-18},
        {"6+3000 low", at_ranks(low), besides(3006, low), 9.482984348452992e-08},
        {"6+3000 high", at_ranks(high), besides(3006, high), 1.32579903319948e-10},
        {"10+2000 spread low", at_ranks(spread), besides(2010, spread), 5.404646724796829e-08},
    };
    for (const reference_case& example : cases) {
        SCOPED_TRACE(example.what);
        const double p = compare::mann_whitney_p(example.first, example.second);
        EXPECT_NEAR(p, example.p_value, 1e-9 * example.p_value);
        // The test is symmetric: the sides swapped give the same p.
        EXPECT_NEAR(compare::mann_whitney_p(example.second, example.first), example.p_value, 1e-9 * example.p_value);
    }
}

// A machine's six runs against a fleet's thousands, their figures written
// to few digits so that many are tied, as six-digit rates are in a fleet:
// where nothing differs, p at most 1 % in at most 1 % of draws (and the
// simulation's error, three of its standard errors), as a simulation
// written here counts; and six runs below all others still reach the
// levels a fleet's thousands of tests are held to.
TEST(MannWhitney, TiesAmongThousandsKeepTheErrorHeld) {
    std::mt19937_64 draw(11);
    std::normal_distribution<double> noise(0.0, 1.0);
    const auto rounded = [&](double value, double step) { return std::round(value / step) * step; };
    constexpr int draws = 2000;
    for (const double step : {0.001, 0.05, 0.5}) {
        SCOPED_TRACE(step);
        int small = 0;
        for (int trial = 0; trial < draws; ++trial) {
            std::vector<double> side;
            std::vector<double> rest;
            for (int run = 0; run < 6; ++run) {
                side.push_back(rounded(noise(draw), step));
            }
            for (int run = 0; run < 3000; ++run) {
                rest.push_back(rounded(noise(draw), step));
            }
            small += compare::mann_whitney_p(side, rest) <= 0.01 ? 1 : 0;
        }
        EXPECT_LE(small, draws * 0.01 + 3.0 * std::sqrt(draws * 0.01 * 0.99)) << small;
        std::cout << "written in steps of " << step << ": p at most 1 % in " << small << " of " << draws << "\n";
        std::vector<double> lowest = {-9.0, -9.0, -8.0, -8.0, -7.0, -7.0};
        std::vector<double> rest;
        for (int run = 0; run < 3000; ++run) {
            rest.push_back(rounded(noise(draw), step));
        }
        EXPECT_LT(compare::mann_whitney_p(lowest, rest), 1e-12);
    }
}

// The run counts whose most extreme arrangement (p = 2 / C(n + m, n)) still
// reaches 0.05: 4 + 4, but not 3 + 3, 3 + 4, 2 + 7 or 1 + 39.
TEST(MannWhitney, RunCountsThatCanReachTheNoiseLevel) {
    struct counts_case {
        int first;
        int second;
        bool decides;
    };
    const counts_case cases[] = {
        {1, 1, false}, {2, 2, false}, {3, 3, false}, {3, 4, false},  {4, 3, false}, {2, 7, false}, {2, 8, true},
        {4, 4, true},  {3, 5, true},  {5, 5, true},  {1, 39, false}, {1, 40, true}, {0, 9, false},
    };
    for (const counts_case& example : cases) {
        EXPECT_EQ(compare::runs_can_reach(example.first, example.second, compare::noise_level), example.decides)
            << example.first << "+" << example.second;
    }
    // The rule and the test agree at every count: the most extreme
    // arrangement is beyond the noise exactly where the rule says it can be.
    for (int first = 1; first <= 4; ++first) {
        for (int second = 1; second <= 250; second += second < 60 ? 1 : 19) {
            const double p = compare::mann_whitney_p(steps(1000, 999 + first, 0.0), steps(1, second, 0.0));
            EXPECT_EQ(p < compare::noise_level, compare::runs_can_reach(first, second, compare::noise_level))
                << first << "+" << second << ": p=" << p;
        }
    }
}

}  // namespace
}  // namespace strovane
