#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"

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
// the first at which the table's test of the overall score can reach the
// level one look spends, up to the most rounds, each look spending an
// equal part of noise_level. The chance of any wrong decision over all the
// looks stays within noise_level whatever the looks have in common
// (Bonferroni over the looks): a wrong "beyond the noise" needs some look's
// test wrong, a wrong "the same" some look's interval, each at most its
// part. `first_look` beyond `most_rounds` where no look could say anything.
struct look_plan {
    int first_look = 0;
    int most_rounds = 0;
    double level = 0.0;
};
look_plan plan_looks(int most_rounds);
// The fewest rounds at most with which some look can decide.
int fewest_rounds_to_decide();

// What one look says of a set-up against the reference: the table's overall
// cell at the look's level (`compare::overall_cell`), round by round where
// the rounds can reach it and as two samples below, read as an answer.
enum class look_outcome { undecided, beyond_noise, same_within };
struct look {
    look_outcome outcome = look_outcome::undecided;
    compare::table_cell overall;
};
look look_at(const std::vector<double>& first_scores, const std::vector<double>& scores,
             const compare::round_ratios& rounds, double smallest, double level);

// The look at column `index` against the reference column over the rates
// every column has, and the rounds' log ratios of their scores.
struct column_look {
    look seen;
    std::vector<double> log_ratios;
};
column_look look_at_column(const std::vector<compare::column>& columns, std::size_t reference, std::size_t index,
                           double smallest, double level);

}  // namespace strovane::rounds
