#pragma once

#include <optional>
#include <vector>

#include "compare/statistics/ratio_estimate.hpp"

// Two set-ups run in the same rounds, compared round by round: in each
// round their order is drawn at random, so where they do not differ each
// round's log ratio is as likely turned one way as the other, whatever the
// machine, the order within a round or its drift do to the runs. The test
// of no difference here flips the rounds' signs and assumes nothing else:
// it is exact under exactly that randomisation, at one look and over every
// look. A shift other than 0 (the interval, "the same within xR") is tested
// the same way on the rounds less the shift, which assumes more: that each
// round's difference is spread evenly about the true shift. Exact too,
// where the weights come from the rounds' sizes alone, as they do here.
//
// Each round weighs by the rank of its size among the rounds up to it,
// taken when it came (r of k weighs r / (k + 1), in steps of 1/32) and never
// taken again. The weights are then fixed as the rounds come, the signs add
// up independently, and the chance that the signs pass a boundary at any of
// the looks after each round is counted exactly for the weights these
// rounds have, not for rounds of some assumed kind. (One look at more than
// 200 rounds takes it from the normal curve of the weighted sum instead,
// within a few per cent of the count; see sign_flips.cpp.) Its power is
// within a few per cent of Wilcoxon's signed-rank test's, whose ranks change
// with each round and whose chance over many looks depends on the rounds'
// sizes.
namespace strovane::compare {

// How the rounds are looked at: once, when they are all made
// (`most_rounds` 0), or after each round up to `most_rounds`, stopping at
// an answer.
struct look_design {
    int most_rounds = 0;
    bool after_each_round() const { return most_rounds > 0; }
};

// The steps a weight is counted in.
inline constexpr int weight_steps = 32;

// The point of the standard normal curve with `tail` above it.
double normal_upper_point(double tail);

// The fewest rounds that all agreeing is rare enough for, on one side:
// 2^-rounds at most `side_error`. The first look of every design.
int first_look_for(double side_error);

// Whether the rounds' differences less `shift` lean upward (or downward)
// beyond what `side_error` allows by now, looked at as `design` says: at the
// last round with all of `side_error`; or after each round from
// `first_look_for(side_error)` to the most rounds, the first look spending
// the chance that every round agrees and the rest spent in equal parts over
// the looks after it, what a look leaves unspent carried to the next. A
// difference of 0 weighs nothing.
bool leans_beyond(const std::vector<double>& differences, double shift, bool upward, double side_error,
                  const look_design& design);

// The shifts the rounds leave open at `side_error` on each side: `low` the
// Walsh average (an average of two rounds' differences, or one's own)
// below which every shift leans upward beyond it, `high` likewise above;
// each none where even the lowest (highest) shift does not. Where the
// rounds are given in the order they came, any true shift lies outside
// with a chance of at most `side_error` each side.
struct shift_interval {
    std::optional<double> low;
    std::optional<double> high;
};
shift_interval rounds_interval(const std::vector<double>& differences, double side_error, const look_design& design);

// Two-sided p of one look at the rounds: the chance, over every choice of
// signs, of a weighted sum as far from its centre as these rounds'. 1
// where no difference is left.
double rounds_p(const std::vector<double>& differences);

// The median of the Walsh averages: the Hodges-Lehmann estimate of the
// rounds' shift. None where there is none or a difference is not finite.
std::optional<double> walsh_median(const std::vector<double>& differences);

// The share of the Walsh averages above 0, a zero counting half: above 0.5
// the differences lean up, below it down. 0.5 where there is none.
double positive_share(const std::vector<double>& differences);

// Whether `rounds` differences, all of one sign, reach a two-sided `level`
// at one look: 2 / 2^rounds at most. Five rounds cannot reach 0.05.
bool rounds_can_reach(int rounds, double level);

// The ratio the rounds show and the interval it was decided on: exp of the
// Walsh median, and of `rounds_interval` at `side_error` a side
// (`confidence` 1 - 2 `side_error`); where the rounds are too few for that,
// the interval of one look at the highest level they allow, all rounds
// agreeing (from the smallest difference to the largest). None where there
// is no round or a difference is not finite.
std::optional<ratio_estimate> estimate_ratio_by_rounds(const std::vector<double>& log_ratios, double side_error,
                                                       const look_design& design);

}  // namespace strovane::compare
