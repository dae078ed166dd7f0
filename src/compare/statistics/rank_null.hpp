#pragma once

#include <cstddef>
#include <vector>

namespace strovane::compare {

// Whether the exact table of a rank sum of the smaller side of these runs
// costs at most `largest_exact_cost` steps, ties and all: the rule by which
// a two-sample rank test here is exact or takes the normal curve (the
// rounds' signed test has its bound below; the trend in run order, a count
// of its own in `run_order`). At any count where one side is a run or two,
// and both sides up to about 60 runs.
bool exact_test_for(int first_runs, int second_runs);

// The variance of U, the pairings one side wins, for `first_runs` against
// `second_runs` untied, every arrangement as likely; its mean is half the
// pairings.
double untied_u_variance(double first_runs, double second_runs);

// The normal curve's point with `tail` beyond it, on one side.
double normal_point(double tail);

// Each value's rank among all of them, doubled so that a mid-rank is a
// whole number: a tie over positions i..j (from 1) ranks i + j.
std::vector<long long> doubled_ranks_of(const std::vector<double>& values);

// Whether the exact table of a signed-rank sum over `rounds` differences
// costs at most `largest_exact_cost` steps, ties and all: the same rule's
// bound, for the rounds' test. Up to about 360 rounds.
bool exact_signed_test_for(std::size_t rounds);

// The null distribution of a rank statistic, U (the pairings a side wins, a
// tie counting half), where every arrangement of the runs is as likely:
// exact, tabled once from the rank sums of the smaller side, where
// `exact_test_for` finds that cheap; otherwise the normal curve of its mean
// and variance (lessened for ties), with half a step of continuity
// correction. Built once for a test and asked as often as it needs.
class rank_null {
public:
    // For the `drawn` runs of the smaller side among all, by every run's
    // rank (mid-ranks doubled, so that each is whole): the null
    // distribution of the drawn side's U.
    static rank_null of_ranks(const std::vector<long long>& doubled_ranks, std::size_t drawn);
    // For `drawn` runs against `rest` with no ties.
    static rank_null untied(int drawn, int rest);
    // The signed-rank statistic W+, the ranks of the positive differences
    // summed (by the doubled ranks of the differences' sizes), where each
    // difference is as likely either way: exact where
    // `exact_signed_test_for`, otherwise the normal curve of its mean and
    // variance, ties and all. W+ is also how many of the Walsh averages
    // (every pair of differences averaged, each with itself too) are above
    // 0, a zero counting half, so that its table gives their interval's
    // ranks as U's gives the pairings'.
    static rank_null of_signed_ranks(const std::vector<long long>& doubled_ranks);
    // For `rounds` differences with no ties and no zero.
    static rank_null signed_untied(std::size_t rounds);

    // Twice the smaller tail at `u` (at most 1): the arrangements with U at
    // most `u` or at least `u`, whichever are fewer. A `u` between two
    // values the table holds takes each tail from the value on its side.
    double two_sided_p(double u) const;

    // The rank of the distribution-free interval at `level` over the
    // pairings (sorted): the largest k from 1, below `limit`, whose U values
    // below k hold at most `level` in the two tails, and what they hold
    // (above `level` only where k is 1: the runs allow no more).
    struct interval_rank {
        std::size_t k = 1;
        double outside = 0.0;
    };
    interval_rank interval_at(double level, std::size_t limit) const;

private:
    rank_null() = default;

    // Exact: at_most_[i], the arrangements with U at most u_at_lowest_ + i
    // u_per_step_, of total_.
    std::vector<double> at_most_;
    double total_ = 0.0;
    double u_at_lowest_ = 0.0;
    double u_per_step_ = 1.0;
    // Normal: U's mean and variance.
    double mean_ = 0.0;
    double variance_ = 0.0;
};

}  // namespace strovane::compare
