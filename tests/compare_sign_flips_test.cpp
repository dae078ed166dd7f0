// The rounds' sign-flip test against a brute force written here: each
// round's weight taken again from the rule (its size's rank among the
// rounds up to it, r of k weighing r / (k + 1) in 32 steps), and every
// choice of the rounds' signs counted one by one, at one look and over
// every look after each round. Then the interval it was decided on,
// against the shifts the brute force leaves open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/statistics/sign_flips.hpp"
#include "compare/statistics/walsh_averages.hpp"

namespace strovane {
namespace {

// The weights as the rule gives them, counted here with real ranks.
std::vector<int> weights_by_rule(const std::vector<double>& differences) {
    std::vector<int> weights;
    std::vector<double> seen;
    for (const double difference : differences) {
        const double size = std::abs(difference);
        if (size == 0.0) {
            weights.push_back(0);
            continue;
        }
        double rank = 1.0;
        for (const double earlier : seen) {
            rank += earlier < size ? 1.0 : earlier == size ? 0.5 : 0.0;
        }
        seen.push_back(size);
        const double share = rank / (static_cast<double>(seen.size()) + 1.0);
        weights.push_back(std::max(1, static_cast<int>(std::floor(32.0 * share + 0.5))));
    }
    return weights;
}

// The sum of the weights of the rounds leaning up, for a choice of signs
// (bit i set: round i up).
long long sum_up(const std::vector<int>& weights, std::uint32_t signs, std::size_t rounds) {
    long long sum = 0;
    for (std::size_t at = 0; at < rounds; ++at) {
        sum += (signs >> at & 1U) != 0U ? weights[at] : 0;
    }
    return sum;
}

// The chance, over every choice of signs of the nonzero rounds, of a sum up
// at least `sum` (with `at_least`) or at most it.
double tail_of(const std::vector<int>& weights, long long sum, bool at_least) {
    const auto rounds = weights.size();
    long long found = 0;
    for (std::uint32_t signs = 0; signs < (1U << rounds); ++signs) {
        const long long each = sum_up(weights, signs, rounds);
        found += (at_least ? each >= sum : each <= sum) ? 1 : 0;
    }
    return static_cast<double>(found) / static_cast<double>(1U << rounds);
}

struct observed {
    std::vector<int> weights;
    long long up = 0;
    long long total = 0;
};

observed observe(const std::vector<double>& differences) {
    observed seen{weights_by_rule(differences), 0, 0};
    for (std::size_t at = 0; at < differences.size(); ++at) {
        seen.total += seen.weights[at];
        seen.up += differences[at] > 0.0 ? seen.weights[at] : 0;
    }
    return seen;
}

const std::vector<std::vector<double>> examples = {
    {0.12, 0.05, 0.31, 0.02, 0.08, 0.19},
    {0.12, -0.05, 0.31, 0.02, 0.08, 0.19, -0.01, 0.04},
    {-0.3, -0.1, 0.2, -0.4, -0.05, -0.25, 0.01},
    // ties of size, and a zero, which weighs nothing
    {0.1, -0.1, 0.1, 0.0, 0.2, 0.2, -0.05, 0.1, 0.3},
    {0.01, 0.02, 0.04, 0.08, 0.16, 0.32, 0.64, -1.28, 2.56, 5.12},
};

// One look: the p over every choice of signs, and a lean beyond each error
// exactly where the tail holds no more than it.
TEST(SignFlips, OneLookAgreesWithEveryChoiceOfSigns) {
    for (const std::vector<double>& differences : examples) {
        SCOPED_TRACE(differences.size());
        const observed seen = observe(differences);
        const double up_tail = tail_of(seen.weights, seen.up, true);
        const double down_tail = tail_of(seen.weights, seen.up, false);
        EXPECT_NEAR(compare::rounds_p(differences), std::min(1.0, 2.0 * std::min(up_tail, down_tail)), 1e-12);
        for (const double error : {0.001, 0.01, 0.025, 0.05, 0.2}) {
            EXPECT_EQ(compare::leans_beyond(differences, 0.0, true, error, {}), up_tail <= error) << error;
            EXPECT_EQ(compare::leans_beyond(differences, 0.0, false, error, {}), down_tail <= error) << error;
        }
    }
    EXPECT_EQ(compare::rounds_p({0.0, 0.0}), 1.0);
    EXPECT_EQ(compare::rounds_p({}), 1.0);
}

// The looks' boundaries by brute force, for rounds of these sizes (the
// weights follow the sizes alone): at each look from the first, the lowest
// sum whose tail, over the choices of signs of the rounds so far that have
// passed no boundary yet, holds no more than the error the look may spend,
// what a look leaves unspent carried on. None for a look that can spend
// nothing.
std::vector<std::optional<long long>> boundaries_by_brute_force(const std::vector<int>& weights, double error) {
    const std::size_t rounds = weights.size();
    int first = 1;
    while (std::ldexp(1.0, -first) > error) {
        ++first;
    }
    std::vector<std::optional<long long>> boundaries(rounds + 1);
    // Whether each choice of the signs of the rounds so far has passed.
    std::vector<bool> passed(1, false);
    double spent = 0.0;
    for (std::size_t look = 1; look <= rounds; ++look) {
        std::vector<bool> extended(1U << look);
        for (std::uint32_t choice = 0; choice < (1U << look); ++choice) {
            extended[choice] = passed[choice & ((1U << (look - 1)) - 1U)];
        }
        passed = extended;
        if (look < static_cast<std::size_t>(first)) {
            continue;
        }
        const double share = std::ldexp(1.0, -first);
        const double allowed = share +
                               (error - share) * static_cast<double>(look - static_cast<std::size_t>(first)) /
                                   static_cast<double>(rounds - static_cast<std::size_t>(first)) -
                               spent;
        std::vector<long long> open_sums;
        for (std::uint32_t choice = 0; choice < (1U << look); ++choice) {
            if (!passed[choice]) {
                open_sums.push_back(sum_up(weights, choice, look));
            }
        }
        std::sort(open_sums.rbegin(), open_sums.rend());
        const double each = std::ldexp(1.0, -static_cast<int>(look));
        std::size_t taken = 0;
        while (taken < open_sums.size()) {
            std::size_t same = taken;
            while (same < open_sums.size() && open_sums[same] == open_sums[taken]) {
                ++same;
            }
            if (static_cast<double>(same) * each > allowed) {
                break;
            }
            taken = same;
        }
        if (taken == 0) {
            continue;
        }
        boundaries[look] = open_sums[taken - 1];
        spent += static_cast<double>(taken) * each;
        for (std::uint32_t choice = 0; choice < (1U << look); ++choice) {
            passed[choice] = passed[choice] || sum_up(weights, choice, look) >= *boundaries[look];
        }
    }
    return boundaries;
}

// Looks after each round, for sizes of every kind the rounds can come in:
// steady, growing tenfold, shrinking tenfold, one huge round in five. For
// every choice of signs of 14 rounds the test answers as the brute force's
// boundaries do; the chance that some look passes its boundary is at most
// the error, and spends most of it.
TEST(SignFlips, LooksHoldTheirErrorOverEveryChoiceOfSigns) {
    constexpr std::size_t rounds = 14;
    std::vector<std::vector<double>> sizes(4);
    for (std::size_t at = 0; at < rounds; ++at) {
        const double step = static_cast<double>(at);
        sizes[0].push_back(1.0 + 0.37 * std::fmod(step * 7.3, 3.1));
        sizes[1].push_back(std::pow(10.0, step / rounds) * (1.0 + 0.1 * std::fmod(step * 3.7, 1.3)));
        sizes[2].push_back(std::pow(10.0, -step / rounds));
        sizes[3].push_back(at % 5 == 2 ? 100.0 + step : 1.0 + 0.01 * step);
    }
    for (const double error : {0.025, 0.05}) {
        for (const std::vector<double>& size : sizes) {
            SCOPED_TRACE(size[1]);
            const std::vector<std::optional<long long>> boundaries =
                boundaries_by_brute_force(weights_by_rule(size), error);
            const std::vector<int> weights = weights_by_rule(size);
            const compare::look_design design{rounds};
            long long crossed = 0;
            for (std::uint32_t signs = 0; signs < (1U << rounds); ++signs) {
                std::vector<double> differences;
                for (std::size_t at = 0; at < rounds; ++at) {
                    differences.push_back((signs >> at & 1U) != 0U ? size[at] : -size[at]);
                }
                const bool answered = compare::leans_beyond(differences, 0.0, true, error, design);
                bool brute = false;
                for (std::size_t look = 1; look <= rounds; ++look) {
                    brute = brute || (boundaries[look] && sum_up(weights, signs, look) >= *boundaries[look]);
                }
                ASSERT_EQ(answered, brute) << signs;
                crossed += answered ? 1 : 0;
            }
            const double chance = static_cast<double>(crossed) / static_cast<double>(1U << rounds);
            EXPECT_LE(chance, error) << error;
            EXPECT_GT(chance, 0.8 * error) << error;
        }
    }
}

// The interval a mark is decided on: at one look, its ends where the brute
// force's test turns, shift by shift, on a fine grid; over looks, every
// shift outside leans beyond, so a true shift lies outside no more often
// than the error allows either side.
TEST(SignFlips, IntervalLeavesOpenWhatTheTestDoes) {
    for (const std::vector<double>& differences : examples) {
        SCOPED_TRACE(differences.size());
        const double error = 0.05;
        const compare::shift_interval interval = compare::rounds_interval(differences, error, {});
        const auto leans = [&](double shift, bool upward) {
            std::vector<double> shifted;
            for (const double difference : differences) {
                shifted.push_back(difference - shift);
            }
            const observed seen = observe(shifted);
            return tail_of(seen.weights, seen.up, upward) <= error;
        };
        const double lowest = *std::min_element(differences.begin(), differences.end()) - 1.0;
        const double highest = *std::max_element(differences.begin(), differences.end()) + 1.0;
        ASSERT_EQ(interval.low.has_value(), leans(lowest, true));
        ASSERT_EQ(interval.high.has_value(), leans(highest, false));
        for (int step = 0; step <= 4000; ++step) {
            const double shift = lowest + (highest - lowest) * step / 4000.0;
            if (interval.low && std::abs(shift - *interval.low) > 1e-9) {
                EXPECT_EQ(leans(shift, true), shift < *interval.low) << shift;
            }
            if (interval.high && std::abs(shift - *interval.high) > 1e-9) {
                EXPECT_EQ(leans(shift, false), shift > *interval.high) << shift;
            }
        }
    }
    // Too few rounds for the error: no end; the estimate then takes the
    // interval at the highest level they allow, from the least to the most.
    const std::vector<double> four = {0.1, 0.2, -0.05, 0.3};
    EXPECT_FALSE(compare::rounds_interval(four, 0.025, {}).low.has_value());
    const std::optional<compare::ratio_estimate> estimate = compare::estimate_ratio_by_rounds(four, 0.025, {});
    ASSERT_TRUE(estimate.has_value());
    EXPECT_NEAR(estimate->low, std::exp(-0.05), 1e-12);
    EXPECT_NEAR(estimate->high, std::exp(0.3), 1e-12);
    EXPECT_NEAR(estimate->confidence, 1.0 - 2.0 / 16.0, 1e-12);
}

// Looked at after each round, the interval's ends shut out every shift the
// looks lean beyond, checked shift by shift on a grid.
TEST(SignFlips, LookedAtIntervalShutsOutWhatTheLooksLeanBeyond) {
    std::mt19937_64 engine(5);
    std::normal_distribution<double> noise(0.04, 0.05);
    std::vector<double> differences;
    for (int round = 0; round < 16; ++round) {
        differences.push_back(noise(engine));
    }
    const compare::look_design design{24};
    const compare::shift_interval interval = compare::rounds_interval(differences, 0.025, design);
    ASSERT_TRUE(interval.low && interval.high);
    for (int step = 0; step <= 400; ++step) {
        const double shift = -0.3 + 0.6 * step / 400.0;
        if (shift < *interval.low - 1e-9) {
            EXPECT_TRUE(compare::leans_beyond(differences, shift, true, 0.025, design)) << shift;
        }
        if (shift > *interval.high + 1e-9) {
            EXPECT_TRUE(compare::leans_beyond(differences, shift, false, 0.025, design)) << shift;
        }
    }
    EXPECT_TRUE(compare::leans_beyond(differences, 0.0, true, 0.025, design) || *interval.low <= 0.0);
    // One look spends all the error at the last round; the looks, most of it
    // later: one look's interval is the narrower.
    const compare::shift_interval once = compare::rounds_interval(differences, 0.025, {});
    ASSERT_TRUE(once.low && once.high);
    EXPECT_LE(*once.high - *once.low, *interval.high - *interval.low);
}

// Every Walsh average a list of them would hold, found by counting: each
// rank's, the counts at and below a value, the median and the share above
// 0, against the list itself, on values with ties and zeros.
TEST(WalshAverages, CountedAsTheListOfThemHoldsThem) {
    std::mt19937_64 draw(20270104);
    for (std::size_t count = 1; count <= 40; ++count) {
        SCOPED_TRACE(count);
        std::vector<double> values;
        for (std::size_t at = 0; at < count; ++at) {
            // A few values often: ties among the values and among their averages.
            values.push_back(static_cast<double>(static_cast<int>(draw() % 9) - 4) * (draw() % 3 == 0 ? 0.25 : 0.1));
        }
        std::vector<double> list;
        double above_zero = 0.0;
        for (std::size_t first = 0; first < count; ++first) {
            for (std::size_t second = first; second < count; ++second) {
                list.push_back(values[first] / 2.0 + values[second] / 2.0);
                above_zero += list.back() > 0.0 ? 1.0 : list.back() == 0.0 ? 0.5 : 0.0;
            }
        }
        std::sort(list.begin(), list.end());
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t rank = 0; rank < list.size(); ++rank) {
            EXPECT_EQ(compare::walsh_at(sorted, rank), list[rank]) << rank;
        }
        for (const double value : {-1.0, -0.2, -0.05, 0.0, 0.05, 0.1, 0.3}) {
            EXPECT_EQ(compare::walsh_at_most(sorted, value),
                      static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), value) - list.begin()));
            EXPECT_EQ(compare::walsh_below(sorted, value),
                      static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), value) - list.begin()));
        }
        const std::size_t middle = list.size() / 2;
        const double median = list.size() % 2 == 1 ? list[middle] : list[middle - 1] / 2.0 + list[middle] / 2.0;
        EXPECT_EQ(compare::walsh_median(values), median);
        EXPECT_DOUBLE_EQ(compare::positive_share(values), above_zero / static_cast<double>(list.size()));
    }
}

// The exact chance over every choice of signs of a weighted sum up of at
// most `sum`, counted sum by sum (a walk over the rounds).
double counted_lower_tail(const std::vector<int>& weights, long long sum) {
    long long total = 0;
    for (const int weight : weights) {
        total += weight;
    }
    std::vector<double> chance(static_cast<std::size_t>(total) + 1, 0.0);
    chance[0] = 1.0;
    long long reached = 0;
    for (const int weight : weights) {
        reached += weight;
        for (long long value = reached; value >= weight && weight > 0; --value) {
            chance[static_cast<std::size_t>(value)] =
                chance[static_cast<std::size_t>(value)] / 2.0 + chance[static_cast<std::size_t>(value - weight)] / 2.0;
        }
        for (long long value = std::min<long long>(weight, reached + 1) - 1; value >= 0 && weight > 0; --value) {
            chance[static_cast<std::size_t>(value)] /= 2.0;
        }
    }
    double tail = 0.0;
    for (long long value = 0; value <= sum && value <= total; ++value) {
        tail += chance[static_cast<std::size_t>(value)];
    }
    return tail;
}

// Past 200 rounds one look's chance comes from the normal curve of the
// weighted sum, not from counting every sum: against the count (the weights
// from the rule, counted here), the two-sided p of rounds with heavy tails
// and a shift stays within 8 % of its size at the levels marks are held to;
// and the interval is where that test turns: every shift outside it leans
// beyond, the interval's ends are Walsh averages, and the Walsh median
// lies inside it.
TEST(SignFlips, ManyRoundsTakeTheNormalCurveCloseToTheCount) {
    std::mt19937_64 draw(7);
    std::student_t_distribution<double> heavy(2.0);
    int at_the_levels = 0;
    for (const std::size_t rounds : {201UL, 350UL, 800UL}) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(std::to_string(rounds) + " rounds, trial " + std::to_string(trial));
            std::vector<double> differences;
            for (std::size_t at = 0; at < rounds; ++at) {
                differences.push_back(0.05 * heavy(draw) + 0.002 * trial);
            }
            const std::vector<int> weights = weights_by_rule(differences);
            long long up = 0;
            long long total = 0;
            for (std::size_t at = 0; at < rounds; ++at) {
                total += weights[at];
                up += differences[at] > 0.0 ? weights[at] : 0;
            }
            const double counted = std::min(1.0, 2.0 * counted_lower_tail(weights, std::min(up, total - up)));
            const double p = compare::rounds_p(differences);
            // Within 8 % of its size over the levels a mark is held to (0.05
            // down to 0.0005: fifty figures held together); deeper in the
            // tail, far below every level all the same.
            if (counted >= 0.0005 && counted <= 0.05) {
                ++at_the_levels;
                EXPECT_NEAR(p, counted, 0.08 * counted);
            } else if (counted < 0.0005) {
                EXPECT_LT(p, 0.001);
            } else {
                EXPECT_GT(p, 0.045);
            }
            const compare::shift_interval interval = compare::rounds_interval(differences, 0.025, {});
            ASSERT_TRUE(interval.low && interval.high);
            std::vector<double> sorted = differences;
            std::sort(sorted.begin(), sorted.end());
            for (const double end : {*interval.low, *interval.high}) {
                EXPECT_EQ(compare::walsh_at(sorted, compare::walsh_below(sorted, end)), end);
            }
            const double below = std::nextafter(*interval.low, -1.0);
            const double above = std::nextafter(*interval.high, 1.0);
            EXPECT_TRUE(compare::leans_beyond(differences, below - 1e-6, true, 0.025, {}));
            EXPECT_TRUE(compare::leans_beyond(differences, above + 1e-6, false, 0.025, {}));
            EXPECT_FALSE(compare::leans_beyond(differences, *interval.low + 1e-9, true, 0.025, {}));
            EXPECT_FALSE(compare::leans_beyond(differences, *interval.high - 1e-9, false, 0.025, {}));
            const double median = *compare::walsh_median(differences);
            EXPECT_LE(*interval.low, median);
            EXPECT_GE(*interval.high, median);
        }
    }
    // The shifts drawn put some p at the levels, so that the check above
    // checked something.
    EXPECT_GE(at_the_levels, 3);
}

// Rounds whose interval ends exactly on x1.00 (every other one no
// difference at all, the rest one way), looked at after each round: from
// the round at which the test at 1 leans beyond (11 of 30), so does the
// mark, its interval reaching to x1.00 and no further.
TEST(SignFlips, AMarkFollowsTheTestWhereTheIntervalEndsOnOne) {
    const compare::look_design looks{30};
    std::vector<double> differences;
    for (int round = 1; round <= 30; ++round) {
        SCOPED_TRACE(round);
        differences.push_back(round % 2 == 1 ? 0.1 : 0.0);
        const bool leans = compare::leans_beyond(differences, 0.0, true, 0.025, looks);
        const compare::rounds_mark marked = compare::mark_rounds(differences, {0.025, 0.05}, looks, std::nullopt);
        EXPECT_EQ(marked.mark == compare::verdict::beyond_noise, leans);
        EXPECT_EQ(leans, round >= 11);
        if (leans) {
            ASSERT_TRUE(marked.decided.has_value());
            EXPECT_EQ(marked.decided->low, 1.0);
        }
    }
}

// The looks' spending as the design defines it, in numbers: of 0.05 over
// 14 rounds looked at after each, the first look (round 5, where five
// rounds all agreeing is 1/32) spends 1/32, and each of the nine looks after
// it a ninth of the rest, 0.0020833. Counted over every choice of the
// rounds' signs, for rounds steady, growing tenfold and one huge in five:
// the chance that some look by round k has passed is never above what the
// looks by round k may spend, exactly 1/32 at the first (only the five all
// one way pass), what a look could not spend (a tie, a step too coarse)
// carried on and never short by more than a tenth of the error, and by the
// last round nearly all of it spent.
TEST(SignFlips, TheLooksSpendTheirErrorAsDefined) {
    constexpr std::size_t rounds = 14;
    const double may_spend[rounds + 1] = {0.0,    0.0,      0.0,      0.0,     0.0,      0.03125,  0.033333, 0.035417,
                                          0.0375, 0.039583, 0.041667, 0.04375, 0.045833, 0.047917, 0.05};
    std::vector<std::vector<double>> kinds(3);
    for (std::size_t at = 0; at < rounds; ++at) {
        const double step = static_cast<double>(at);
        kinds[0].push_back(1.0 + 0.37 * std::fmod(step * 7.3, 3.1));
        kinds[1].push_back(std::pow(10.0, step / rounds));
        kinds[2].push_back(at % 5 == 2 ? 100.0 + step : 1.0 + 0.01 * step);
    }
    const compare::look_design design{static_cast<int>(rounds)};
    for (const std::vector<double>& sizes : kinds) {
        SCOPED_TRACE(sizes[1]);
        for (std::size_t look = 1; look <= rounds; ++look) {
            SCOPED_TRACE(look);
            long long passed = 0;
            for (std::uint32_t signs = 0; signs < (1U << look); ++signs) {
                std::vector<double> differences;
                for (std::size_t at = 0; at < look; ++at) {
                    differences.push_back((signs >> at & 1U) != 0U ? sizes[at] : -sizes[at]);
                }
                passed += compare::leans_beyond(differences, 0.0, true, 0.05, design) ? 1 : 0;
            }
            const double chance = std::ldexp(static_cast<double>(passed), -static_cast<int>(look));
            EXPECT_LE(chance, may_spend[look] + 5e-7);
            EXPECT_LE(may_spend[look] - chance, 0.005);
            if (look == 5) {
                EXPECT_EQ(chance, 1.0 / 32.0);
            }
            if (look == rounds) {
                EXPECT_GE(chance, 0.98 * may_spend[look]);
            }
        }
    }
}

TEST(SignFlips, FirstLookIsWhereAllRoundsAgreeingIsRareEnough) {
    EXPECT_EQ(compare::first_look_for(0.025), 6);  // 1/64
    EXPECT_EQ(compare::first_look_for(0.05), 5);   // 1/32
    EXPECT_EQ(compare::first_look_for(0.03125), 5);
    EXPECT_EQ(compare::first_look_for(0.05 / 15 / 2), 10);
    // Five rounds all of one sign: 2/32 two-sided, short of 0.05; six reach it.
    EXPECT_FALSE(compare::rounds_can_reach(5, 0.05));
    EXPECT_TRUE(compare::rounds_can_reach(6, 0.05));
}

}  // namespace
}  // namespace strovane
