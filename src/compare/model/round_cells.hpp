#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "compare/model/comparison.hpp"

// The half of a comparison that runs in rounds need, for `make_table`: a
// column's cells against the first compared round by round. Model only:
// the renderers read what these leave in the table.
namespace strovane::compare {

// `rounds` of a pair with the rounds it leaves out counted over every round
// of the table: one in which neither has a run (another column's alone) is
// left out of their pair as much as one that lacks one of them.
round_ratios counted_over_the_table(const comparison_table& table, round_ratios rounds);

// The log ratio of figure `which` in each round that column `index` and the
// first both ran, the rounds left out counted over every round of the
// table.
round_ratios figure_by_round(const comparison_table& table, std::size_t index, figure which);

// Whether the rounds can say anything at `side_error` under `looks`: every
// round agreeing reaches it by the rounds there are (and, looked at as they
// ran, within the rounds looked at).
bool rounds_can_tell(int rounds, double side_error, const look_design& looks);

// What every cell compared round by round takes from its rounds before it
// is marked; false, the cell marked none, where there is nothing to test.
bool take_rounds(table_cell& cell, const round_ratios& rounds, double level, const look_design& looks);

// A cell compared round by round alone (the overall row): the rounds' test
// in place of the runs', its mark and the interval it was decided on.
void compare_by_rounds(table_cell& cell, const round_ratios& rounds, side_errors errors, const look_design& looks,
                       std::optional<double> smallest);

// An unanswered cell's rounds: their spread, and when an answer either way
// is expected at the planning `level`.
void tell_settling(table_cell& cell, const std::vector<double>& log_ratios, std::optional<double> smallest,
                   double level);

// The rates of column `index` compared round by round, held together as one
// family at `error`; the improvements shown, never marked.
void hold_figures_by_rounds(comparison_table& table, std::size_t index, double error);

}  // namespace strovane::compare
