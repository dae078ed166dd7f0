#pragma once

#include <cstddef>
#include <string>

#include "compare/model/comparison.hpp"

namespace strovane::rounds {

// What the rounds came to for each rate of column `index`, grouped as a
// person reads an answer: those beyond the noise with their ratios and the
// intervals they were decided on, those the same within xR, those too noisy
// to settle within `rounds_allowed` rounds in all (with their rounds'
// spread), and those not settled yet. "" where the column has no rate to
// tell. `by_budget`: the rounds allowed are the budget's.
std::string figures_answer(const compare::comparison_table& table, std::size_t index, int rounds_allowed,
                           bool by_budget);

}  // namespace strovane::rounds
