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

// The looks at the overall as the rounds run: after each round up to the
// most rounds, each a look at every set-up against the reference, the
// rounds' own test (`compare::leans_beyond`) holding the chance of a wrong
// "beyond the noise" over all the looks and all the set-ups to 5 %, and of
// a wrong "the same within xR" likewise. `first_look`, the first round at
// which either answer can come (all rounds agreeing), beyond `most_rounds`
// where none can.
struct look_plan {
    int first_look = 0;
    int most_rounds = 0;
    compare::test_holding holding() const { return {compare::noise_level, {most_rounds}}; }
};
look_plan plan_looks(int most_rounds, std::size_t set_ups);
// The fewest rounds at most with which some look can decide.
int fewest_rounds_to_decide(std::size_t set_ups);

// What one look says of a set-up against the reference: the rounds'
// overall as the table marks it under the looks' holding, read as an
// answer, with the interval it was decided on.
enum class look_outcome { undecided, beyond_noise, same_within };
struct look {
    look_outcome outcome = look_outcome::undecided;
    std::optional<compare::ratio_estimate> decided;
};
look look_at(const compare::round_ratios& rounds, double smallest, const look_plan& plan, std::size_t set_ups);

// The look at column `index` against the reference column over the rates
// every column has, and the rounds' overall log ratios.
struct column_look {
    look seen;
    std::vector<double> log_ratios;
};
column_look look_at_column(const std::vector<compare::column>& columns, std::size_t reference, std::size_t index,
                           double smallest, const look_plan& plan);

}  // namespace strovane::rounds
