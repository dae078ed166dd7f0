#pragma once

#include <optional>
#include <vector>

#include "compare/statistics/ratio_estimate.hpp"

// Two set-ups run in the same rounds, compared round by round: what drifts
// on a machine between rounds (its load, its caches, its heat) moves both
// runs of a round together, and drops out of each round's ratio. The
// differences are the rounds' log ratios, one set-up's figure over the
// reference's.
namespace strovane::compare {

// Two-sided p-value of Wilcoxon's signed-rank test that the differences lie
// around 0: a zero difference is left out, sizes that tie share their
// mid-rank, and the p-value is twice the smaller tail of the exact
// distribution of W+ over every choice of signs (the normal curve only
// where `exact_signed_test_for` finds its table too dear). 1 where no
// difference is left.
double signed_rank_p(const std::vector<double>& differences);

// The share of the Walsh averages above 0, a zero counting half: above 0.5
// the differences lean up, below it down. 0.5 where there is none.
double positive_share(const std::vector<double>& differences);

// Whether `rounds` differences, all of one sign, reach p < level:
// 2 / 2^rounds. Eight rounds cannot go below 0.0078.
bool rounds_can_reach(int rounds, double level);

// The ratio the rounds show and its distribution-free interval: exp of the
// median of the Walsh averages of the log ratios (the Hodges-Lehmann
// estimate of one sample), the interval from the k-th smallest average to
// the k-th largest, k from the signed-rank distribution at 1 - `level` or,
// where the rounds are too few for that, at the highest level they allow
// (`confidence`). None where there is no round, or the averages pass
// `most_pairings`.
std::optional<ratio_estimate> estimate_ratio_by_rounds(const std::vector<double>& log_ratios, double level);

}  // namespace strovane::compare
