#pragma once

#include <optional>
#include <vector>

#include "compare/statistics/rank_test_power.hpp"

// What a rank test between two set-ups' runs could show, sought through
// its power drawn from the runs' own spread (`rank_test_power`): the
// smallest ratio shown at the counts given, and the runs a ratio needs.
namespace strovane::compare {

// Beyond this a ratio is past any difference the runs could show.
inline constexpr double largest_detectable_ratio = 1000.0;
// Beyond this many runs a label, no plan is made.
inline constexpr int most_planned_runs = 10000;

// The smallest ratio (1 or more) by which the other side, moved up or down,
// is found with `wanted_power` at `level`: the larger of the two ways, so
// that a difference beyond it either way shows. None where a side has no
// run, a figure is not above 0, or no ratio up to `largest_detectable_ratio`
// shows (the counts cannot reach `level` at all).
std::optional<double> detectable_ratio(const std::vector<double>& first, const std::vector<double>& other,
                                       int first_runs, int other_runs, double level);

// The fewest runs of each side (as many of one as of the other) with which
// a difference of `ratio`, either way, is found with `wanted_power` at
// `level`. None where a side has no run, a figure is not above 0, or more
// than `most_planned_runs` would be needed.
std::optional<int> runs_needed(const std::vector<double>& first, const std::vector<double>& other, double ratio,
                               double level);

}  // namespace strovane::compare
