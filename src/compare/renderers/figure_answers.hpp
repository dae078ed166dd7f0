#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/model/fleet_comparison.hpp"

namespace strovane::compare {

// What the rounds came to for each rate of column `index`, grouped as a
// person reads an answer: those beyond the noise with their ratios and the
// intervals they were decided on, those the same within xR, those too noisy
// to settle within `rounds_allowed` rounds in all (with their rounds'
// spread), and those not settled yet. "" where the column has no rate to
// tell. `by_budget`: the rounds allowed are the budget's.
std::string figures_answer(const comparison_table& table, std::size_t index, int rounds_allowed, bool by_budget);

// What the rounds came to for the rates `which` of column `index`, those
// answered alone, grouped as `figures_answer` groups them: a figure's answer
// told as it is reached, before the others are settled.
std::string answered_figures(const comparison_table& table, std::size_t index, const std::vector<figure>& which);

// The answer for column `index` of a table compared round by round, as a
// person reads it first: what was compared, after how many rounds, the
// overall as its row marks it, then the figures (`figures_answer`, out of
// reach past the most rounds looked at). "" where the rounds are not known.
std::string rounds_answer(const comparison_table& table, std::size_t index);

// A fleet's answer: how many machines stand out, each with the rates it
// stands out at and by how much, at most `most_fleet_named` of them named;
// or that none does, with how the error was held.
inline constexpr std::size_t most_fleet_named = 20;
std::string fleet_answer(const fleet_table& table);

}  // namespace strovane::compare
