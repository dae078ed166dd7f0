// The rounds' test against references no code of ours computed:
// - SciPy 1.10.1 (Debian 12's python3-scipy):
//     scipy.stats.wilcoxon(d, alternative="two-sided", method="exact")
//   and, beyond the exact table, method="approx", correction=True;
// - a brute force written here: every choice of signs counted one by one,
//   for ties and zeros, and the Walsh averages' interval read off it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "compare/statistics/rank_null.hpp"
#include "compare/statistics/rounds_power.hpp"
#include "compare/statistics/signed_rank.hpp"

namespace strovane {
namespace {

TEST(SignedRank, AgreesWithSciPy) {
    struct scipy_case {
        std::vector<double> differences;
        double p;
    };
    const scipy_case cases[] = {
        {{0.12, -0.03, 0.25, 0.08, 0.31, -0.11, 0.19, 0.05}, 0.078125},
        {{0.4, 0.3, 0.2, 0.1, 0.5, 0.6}, 0.03125},
        {{-0.02, 0.05, -0.07, 0.01, 0.03, -0.04, 0.06, -0.08, 0.09, -0.1}, 0.76953125},
        {{0.013, 0.021, -0.005, 0.034, 0.018, 0.027, 0.009, 0.041, -0.012, 0.022, 0.016, 0.030}, 0.00341796875},
    };
    for (const scipy_case& each : cases) {
        EXPECT_NEAR(compare::signed_rank_p(each.differences), each.p, 1e-12) << each.differences.size();
        // The test of the other set-up against this one says the same.
        std::vector<double> turned = each.differences;
        for (double& value : turned) {
            value = -value;
        }
        EXPECT_NEAR(compare::signed_rank_p(turned), each.p, 1e-12);
    }
    // 400 rounds: past the exact table, the normal curve with its
    // continuity correction.
    std::vector<double> many;
    for (int round = 1; round <= 400; ++round) {
        many.push_back(0.1 * std::sin(1.3 * round + 0.5) + 0.012);
    }
    ASSERT_FALSE(compare::exact_signed_test_for(many.size()));
    EXPECT_NEAR(compare::signed_rank_p(many), 0.00020955008728410992, 1e-9);
}

// W+ for each of the 2^n choices of signs of the sizes' doubled ranks.
std::vector<long long> every_doubled_w(const std::vector<long long>& ranks) {
    std::vector<long long> all;
    for (unsigned signs = 0; signs < (1U << ranks.size()); ++signs) {
        long long sum = 0;
        for (std::size_t index = 0; index < ranks.size(); ++index) {
            sum += (signs >> index) & 1U ? ranks[index] : 0;
        }
        all.push_back(sum);
    }
    return all;
}

double brute_p(const std::vector<long long>& all, long long doubled_w) {
    const auto at_most = std::count_if(all.begin(), all.end(), [&](long long w) { return w <= doubled_w; });
    const auto at_least = std::count_if(all.begin(), all.end(), [&](long long w) { return w >= doubled_w; });
    return std::min(1.0, 2.0 * static_cast<double>(std::min(at_most, at_least)) / static_cast<double>(all.size()));
}

// Sizes that tie share their mid-rank and a zero is left out: the exact
// table, ties and all, against every choice of signs.
TEST(SignedRank, TiesAndZerosAgreeWithEveryChoiceOfSigns) {
    const std::vector<std::vector<double>> cases = {
        {0.1, 0.1, -0.1, 0.2, 0.2, 0.3, 0.0, 0.3, -0.2, 0.4},
        {0.05, -0.05, 0.05, -0.05, 0.05, 0.05, 0.05},
        {0.0, 0.0, 0.2, 0.3, -0.1},
    };
    for (const std::vector<double>& differences : cases) {
        std::vector<double> sizes;
        for (const double value : differences) {
            if (value != 0.0) {
                sizes.push_back(std::abs(value));
            }
        }
        // Mid-ranks, doubled, counted here by hand.
        std::vector<long long> ranks;
        for (const double size : sizes) {
            const auto below = std::count_if(sizes.begin(), sizes.end(), [&](double other) { return other < size; });
            const auto tied = std::count(sizes.begin(), sizes.end(), size);
            ranks.push_back(2 * below + tied + 1);
        }
        long long doubled_w = 0;
        std::size_t at = 0;
        for (const double value : differences) {
            if (value != 0.0) {
                doubled_w += value > 0.0 ? ranks[at] : 0;
                ++at;
            }
        }
        EXPECT_NEAR(compare::signed_rank_p(differences), brute_p(every_doubled_w(ranks), doubled_w), 1e-12)
            << differences.size();
    }
    EXPECT_EQ(compare::signed_rank_p({0.0, 0.0}), 1.0);
    EXPECT_EQ(compare::signed_rank_p({}), 1.0);
}

// The most extreme rounds reach 2 / 2^n: 5 rounds cannot pass 0.05, 6 can;
// 9 rounds all one way give 0.0039, short of 0.05 over fifteen figures.
TEST(SignedRank, RoundsReachWhatAllOfOneSignGives) {
    struct reach_case {
        int rounds;
        double level;
        bool reaches;
    };
    const reach_case cases[] = {
        {0, 0.05, false},      {1, 0.5, false},       {5, 0.05, false},      {6, 0.05, true},
        {9, 0.05 / 15, false}, {10, 0.05 / 15, true}, {8, 0.0078125, false}, {9, 0.0078125, true},
    };
    for (const reach_case& each : cases) {
        EXPECT_EQ(compare::rounds_can_reach(each.rounds, each.level), each.reaches) << each.rounds;
        if (each.rounds >= 1 && each.rounds <= 12) {
            const std::vector<double> one_way(static_cast<std::size_t>(each.rounds), 0.1);
            EXPECT_EQ(compare::signed_rank_p(one_way) < each.level, each.reaches) << each.rounds;
        }
    }
}

// The Walsh averages' median and interval against a brute force: every
// average of two rounds (each with itself too), sorted; k the largest whose
// W+ below k holds at most the level in its two tails, from every choice
// of signs of n untied ranks.
TEST(SignedRank, WalshIntervalAgreesWithABruteForce) {
    const std::vector<std::vector<double>> cases = {
        {0.12, -0.03, 0.25, 0.08, 0.31, -0.11, 0.19, 0.05},
        {0.013, 0.021, -0.005, 0.034, 0.018, 0.027, 0.009, 0.041, -0.012, 0.022, 0.016, 0.030},
        {0.5, 0.1, -0.2, 0.3, 0.0, 0.4, 0.2, -0.1, 0.6, 0.05, 0.15},
    };
    for (const double level : {0.05, 0.01}) {
        for (const std::vector<double>& logs : cases) {
            std::vector<double> averages;
            for (std::size_t i = 0; i < logs.size(); ++i) {
                for (std::size_t j = i; j < logs.size(); ++j) {
                    averages.push_back((logs[i] + logs[j]) / 2.0);
                }
            }
            std::sort(averages.begin(), averages.end());
            std::vector<long long> ranks;
            for (std::size_t rank = 1; rank <= logs.size(); ++rank) {
                ranks.push_back(2 * static_cast<long long>(rank));
            }
            const std::vector<long long> all = every_doubled_w(ranks);
            const auto tails_below = [&](std::size_t k) {
                const auto below = std::count_if(all.begin(), all.end(),
                                                 [&](long long w) { return w < 2 * static_cast<long long>(k); });
                return 2.0 * static_cast<double>(below) / static_cast<double>(all.size());
            };
            std::size_t k = 1;
            while (k + 1 <= averages.size() / 2 && tails_below(k + 1) <= level) {
                ++k;
            }
            const std::size_t count = averages.size();
            const double middle =
                count % 2 == 1 ? averages[count / 2] : (averages[count / 2 - 1] + averages[count / 2]) / 2.0;
            const auto estimate = compare::estimate_ratio_by_rounds(logs, level);
            ASSERT_TRUE(estimate.has_value());
            EXPECT_NEAR(estimate->estimate, std::exp(middle), 1e-12);
            EXPECT_NEAR(estimate->low, std::exp(averages[k - 1]), 1e-12) << logs.size() << " at " << level;
            EXPECT_NEAR(estimate->high, std::exp(averages[count - k]), 1e-12) << logs.size() << " at " << level;
            EXPECT_NEAR(estimate->confidence, 1.0 - tails_below(k), 1e-12);
        }
    }
    // One round gives no interval.
    EXPECT_FALSE(compare::estimate_ratio_by_rounds({0.1}, 0.05).has_value());
}

// What the rounds could show and the rounds a difference needs, against a
// simulation written here: the rounds' log ratios less their Walsh median
// (found by brute force), drawn again with replacement, moved either way,
// and W+ (the Walsh averages above 0, a zero counting half) set against
// the fewest W+ that every choice of signs puts below the level. At the
// ratio found, a tenth further the power passes 80 % both ways and a tenth
// short it does not reach it by much; at the rounds found, likewise, and a
// fifth fewer fall short.
TEST(RoundsPower, AgreesWithASimulationWrittenHere) {
    const std::vector<double> logs = {0.031, -0.012, 0.054, 0.008, -0.041, 0.022, 0.017, -0.005,
                                      0.066, -0.028, 0.013, 0.002, -0.019, 0.037, 0.009};
    std::vector<double> averages;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        for (std::size_t j = i; j < logs.size(); ++j) {
            averages.push_back((logs[i] + logs[j]) / 2.0);
        }
    }
    std::sort(averages.begin(), averages.end());
    const double centre = averages.size() % 2 == 1
                              ? averages[averages.size() / 2]
                              : (averages[averages.size() / 2 - 1] + averages[averages.size() / 2]) / 2.0;
    constexpr double level = 0.05;
    // The fewest W+ (doubled, as the brute force counts) reaching p < level.
    const auto fewest_doubled_w = [&](int rounds) {
        std::vector<long long> ranks;
        for (int rank = 1; rank <= rounds; ++rank) {
            ranks.push_back(2 * rank);
        }
        const std::vector<long long> all = every_doubled_w(ranks);
        long long w = static_cast<long long>(rounds) * (rounds + 1) / 2;
        while (brute_p(all, w) >= level && w <= static_cast<long long>(rounds) * (rounds + 1)) {
            w += 2;
        }
        return w;
    };
    std::mt19937_64 engine(3);
    std::uniform_int_distribution<std::size_t> pick(0, logs.size() - 1);
    const auto power = [&](int rounds, double move) {
        const long long needed = fewest_doubled_w(rounds);
        const long long pairs = static_cast<long long>(rounds) * (rounds + 1);
        int found = 0;
        constexpr int draws = 4000;
        std::vector<double> drawn(static_cast<std::size_t>(rounds));
        for (int draw = 0; draw < draws; ++draw) {
            for (double& value : drawn) {
                value = logs[pick(engine)] - centre + move;
            }
            long long doubled_above = 0;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                for (std::size_t j = i; j < drawn.size(); ++j) {
                    const double sum = drawn[i] + drawn[j];
                    doubled_above += sum > 0.0 ? 2 : sum == 0.0 ? 1 : 0;
                }
            }
            // Up: W+ at least the fewest; down: at most its mirror.
            found += (move > 0 ? doubled_above >= needed : doubled_above <= pairs - needed) ? 1 : 0;
        }
        return static_cast<double>(found) / draws;
    };
    for (const int rounds : {8, 12}) {
        const std::optional<double> shown = compare::detectable_ratio_by_rounds(logs, rounds, level);
        ASSERT_TRUE(shown.has_value()) << rounds;
        const double move = std::log(*shown);
        for (const double way : {1.0, -1.0}) {
            EXPECT_GE(power(rounds, way * move * 1.1), 0.8) << rounds << " rounds, x" << *shown;
            EXPECT_LT(power(rounds, way * move * 0.9), 0.86) << rounds << " rounds, x" << *shown;
        }
        EXPECT_LT(std::min(power(rounds, move * 0.9), power(rounds, -move * 0.9)), 0.8) << rounds;
    }
    const std::optional<int> needed = compare::rounds_needed(logs, 1.02, level);
    ASSERT_TRUE(needed.has_value());
    EXPECT_GE(std::min(power(*needed, std::log(1.02)), power(*needed, -std::log(1.02))), 0.77) << *needed;
    const int fewer = *needed * 4 / 5;
    EXPECT_LT(std::min(power(fewer, std::log(1.02)), power(fewer, -std::log(1.02))), 0.8) << fewer;
    // Past the drawn rounds, the rounds grow as the square of the reach.
    const std::optional<int> many = compare::rounds_needed(logs, 1.005, level);
    ASSERT_TRUE(many.has_value());
    EXPECT_GT(*many, compare::most_rounds_drawn);
}

}  // namespace
}  // namespace strovane
