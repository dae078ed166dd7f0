#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compare/reading/column.hpp"
#include "compare/statistics/ratio_estimate.hpp"

#include "rounds/rounds_arguments.hpp"

namespace strovane::rounds {

// With a difference to tell, the most rounds run where neither --rounds nor
// a budget says fewer.
inline constexpr int default_most_rounds = 30;

// "1 h 50 min", "45 min", "40 s".
std::string duration_text(double seconds);

// A ratio as the plan says it: "x1.10".
std::string ratio_shown(double ratio);

// A time as a command line gives it: "45m", "2h", "90s", "1h30m", each of
// h, m and s at most once and in that order; its seconds, from
// `shortest_budget` to `longest_budget`, or none.
inline constexpr double shortest_budget = 1.0;
inline constexpr double longest_budget = 1000.0 * 3600.0;
std::optional<double> duration_argument(const std::string& text);

// The looks at the overall score as the rounds run: after each round from
// the first whose signed-rank test can reach the level one look spends, up
// to the most rounds, each look spending an equal part of noise_level. The
// chance of any wrong decision over all the looks stays within noise_level
// whatever the looks have in common (Bonferroni over the looks): a wrong
// "beyond the noise" needs some look's test wrong, a wrong "the same" some
// look's interval, each at most its part. `first_look` beyond `most_rounds`
// where no look could say anything.
struct look_plan {
    int first_look = 0;
    int most_rounds = 0;
    double level = 0.0;
};
look_plan plan_looks(int most_rounds);
// The fewest rounds at most with which some look can decide: 6, where one
// look at the last round spends all of 0.05.
int fewest_rounds_to_decide();

// What one look says of a set-up against the reference, from the rounds'
// log ratios of their scores.
enum class look_outcome { undecided, beyond_noise, same_within };
struct look {
    look_outcome outcome = look_outcome::undecided;
    double p_value = 1.0;
    std::optional<compare::ratio_estimate> estimate;  // at the look's level
};
look look_at(const std::vector<double>& log_ratios, double smallest, double level);

// The rounds' log ratios of the overall score of column `index` to the
// reference column's, over the rates every column has: one a round in which
// both have a score.
std::vector<double> score_ratios_by_round(const std::vector<compare::column>& columns, std::size_t reference,
                                          std::size_t index);

}  // namespace strovane::rounds
