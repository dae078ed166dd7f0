#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "compare/statistics/rank_null.hpp"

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

// The same test for many sides of one pool of runs, each against all the
// rest: a fleet ranks each rate's runs once and asks it for every machine's.
// The null distribution depends on the pool's ranks and the side's count
// alone, so it is made once a count. Where its table is too dear, a few runs
// against thousands take their tails from the count of untied arrangements
// as far as the other side's count, so that they still reach the levels a
// fleet's many tests are held to, where the normal curve cannot. Ties there
// (rates written to six digits meet in a fleet's thousands of runs) are
// broken against the side for each tail: its runs taken as the highest of
// their ties for the lower tail, the lowest for the upper. However the ties
// are broken, the untied ranks are every arrangement alike where nothing
// differs, and these sums lie beyond each such arrangement's on the side
// tested, so the p is never below what it should be.
class pooled_rank_test {
public:
    // Every run's rank among all, doubled (`doubled_ranks_of`).
    explicit pooled_rank_test(std::vector<long long> doubled_ranks);
    // Two-sided p of the runs of the doubled ranks `drawn` (some of the
    // pool's) against the rest; 1 where a side is empty.
    double p(std::vector<long long> drawn);

private:
    std::vector<long long> ranks_;
    std::vector<int> alike_;  // by doubled rank: the runs that share it
    bool tied_ = false;
    std::map<std::size_t, rank_null> nulls_;  // by the smaller side's count
};

// The share of the pairings of a run of `first` with a run of `second` that
// the run of `second` wins (is the higher of the two), a tie counting half:
// U of `second` over the number of pairings. Above 0.5 the second side's runs
// are mostly the higher, below it mostly the lower. 0.5 where a side is empty.
double second_wins_share(const std::vector<double>& first, const std::vector<double>& second);

// Whether the most extreme arrangement of `first_runs` against
// `second_runs`, all of one side beyond all of the other, reaches p < level.
bool runs_can_reach(int first_runs, int second_runs, double level);

}  // namespace strovane::compare
