#pragma once

#include <optional>
#include <vector>

// What rounds could show, from their own spread, planned with Wilcoxon's
// signed-rank test, whose power the rounds' own test keeps within a few per
// cent and whose moves read straight from each draw's Walsh averages: the
// log ratios, less their Walsh median, drawn again with replacement, moved
// by a ratio, and the test's chance to say p < level taken over the draws,
// each way. The draws start from a fixed seed, so the same rounds always
// give the same numbers. Beyond `most_rounds_drawn` rounds the Walsh median
// is as good as normal, and its reach narrows as the root of the rounds.
namespace strovane::compare {

inline constexpr int most_rounds_drawn = 64;

// The smallest ratio (1 or more) by which the rounds' ratios, moved up or
// down, show at `level` with `wanted_power` over `rounds` rounds: the
// larger of the two ways. None where there is no round, a log ratio is not
// finite, or no ratio up to `largest_detectable_ratio` shows.
std::optional<double> detectable_ratio_by_rounds(const std::vector<double>& log_ratios, int rounds, double level);

// The fewest rounds with which a difference of `ratio`, either way, shows
// at `level` with `wanted_power`; none where more than `most_planned_runs`
// would be needed.
std::optional<int> rounds_needed(const std::vector<double>& log_ratios, double ratio, double level);

}  // namespace strovane::compare
