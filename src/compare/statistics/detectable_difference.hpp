#pragma once

#include <optional>
#include <vector>

namespace strovane::compare {

// What a rank test between two set-ups' runs can show, estimated from the
// runs' own spread: the runs of each side, as ratios to their median, are
// drawn again with replacement (these figures are skewed and heavy-tailed,
// so no bell curve is assumed), one side is moved by a ratio, and the rank
// test at the counts asked is run on each draw. Its chance to say p < level
// is the test's power at that ratio. The draws start from a fixed seed, so
// the same runs always give the same numbers.
//
// The side with fewer runs is drawn run by run; a side of many runs enters
// only by how many of its runs fall between those, drawn at once, so that a
// draw costs what the smaller side has, however many runs the other has.
// Beyond a few dozen runs on both sides the rank statistic is as good as
// normal, and its power comes from its mean and variance under the move.

// The chance a difference is to be found with, and the draws that tell it.
inline constexpr double wanted_power = 0.8;
inline constexpr int power_draws = 1000;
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
