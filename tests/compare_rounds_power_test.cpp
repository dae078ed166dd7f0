// What rounds could show and the rounds a difference needs, planned with
// Wilcoxon's signed-rank test, against a simulation written here: every
// choice of signs counted one by one for the test's table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "compare/statistics/rounds_power.hpp"

namespace strovane {
namespace {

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
