#pragma once

#include <optional>
#include <vector>

// The power of the rank test between two set-ups' runs, estimated from the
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
// Where the test itself takes the normal curve (`exact_test_for`: beyond
// about 60 runs on both sides), its power comes from the mean and variance
// of its statistic under the move, as U-statistics give them.
namespace strovane::compare {

// The chance a difference is to be found with, and the draws that tell it.
inline constexpr double wanted_power = 0.8;
inline constexpr int power_draws = 1000;

// Up to this many runs the large side too is drawn run by run: cheaper
// than its stretches for so few.
inline constexpr int most_runs_drawn_one_by_one = 64;

// Each run's distance from its side's median, on a log scale: the side's
// spread, whatever its level. None where a figure is not above 0.
std::optional<std::vector<double>> spread_of(const std::vector<double>& runs);

// One side's spread, and which side it is.
struct side {
    std::vector<double> spread;  // sorted
    bool is_other = false;
};

// The power of the test at these counts, the other side moved by
// `log_ratio`: drawn, or from the normal curve.
double power_at(const side& first, const side& other, int first_runs, int other_runs, double log_ratio, double level);

// The power of the two ways, up and down, the weaker of them.
double weaker_power(const side& first, const side& other, int first_runs, int other_runs, double log_ratio,
                    double level);

}  // namespace strovane::compare
