#pragma once

#include <vector>

namespace strovane::compare {

// The level below which a difference between two columns' runs counts as
// beyond their run-to-run noise.
inline constexpr double noise_level = 0.05;

// Two-sided p-value of the Mann-Whitney U test of `first` against `second`:
// ties share their mid-rank, and the p-value is twice the smaller tail of
// the exact permutation distribution of the rank sum (at most 1), so it
// stays right for the handful of runs people make and for one side of a few
// runs against many; the normal curve only where `exact_test_for` finds the
// table too dear (both sides large, where it is close), as `rank_null`
// decides. 1 where either side is empty.
double mann_whitney_p(const std::vector<double>& first, const std::vector<double>& second);

// The same test from ranks already taken: `doubled_ranks` every run's rank
// among all (doubled, as `doubled_ranks_of` gives them), `drawn` of them one
// side's, whose doubled ranks sum to `drawn_sum`. A fleet ranks each rate's
// runs once and asks this for every machine's. Where the table is too dear
// and nothing is tied, the tails as far as the other side's count are exact
// all the same, so that a few runs against thousands still reach the levels
// a fleet's many tests are held to, where the normal curve cannot.
double mann_whitney_p_of_ranks(const std::vector<long long>& doubled_ranks, std::size_t drawn, long long drawn_sum);

// The share of the pairings of a run of `first` with a run of `second` that
// the run of `second` wins (is the higher of the two), a tie counting half:
// U of `second` over the number of pairings. Above 0.5 the second side's runs
// are mostly the higher, below it mostly the lower. 0.5 where a side is empty.
double second_wins_share(const std::vector<double>& first, const std::vector<double>& second);

// Whether `first_runs` against `second_runs` can reach p < noise_level at
// all: with 3 + 3 runs even a complete separation gives p = 0.1.
bool runs_can_decide(int first_runs, int second_runs);

// Whether the most extreme arrangement of `first_runs` against
// `second_runs`, all of one side beyond all of the other, reaches p < level.
bool runs_can_reach(int first_runs, int second_runs, double level);

}  // namespace strovane::compare
