#pragma once

#include <cstddef>
#include <vector>

namespace strovane::compare {

// The exact distribution of the sum of `chosen` of `ranks` drawn without
// replacement, every subset as likely: the null distribution of a rank
// test's statistic, for the rank test and for the interval of the ratio
// estimate alike. The ranks are whole numbers (mid-ranks doubled); the
// drawn side is always the smaller one, so that its cost follows that side:
// one run against thousands is a table of one row.
struct rank_sums {
    long long step = 1;        // every rank, and so every sum, is a multiple of it
    long long lowest = 0;      // the smallest sum, in steps
    std::vector<double> ways;  // ways[i]: the subsets whose sum is (lowest + i) * step
    double total = 0.0;        // all the subsets
};
rank_sums rank_sums_of(const std::vector<long long>& ranks, std::size_t chosen);

// The steps `rank_sums_of` takes for `chosen` of `all` ranks, each at most
// `largest_rank`, and the cells of its table, whichever is more: the sums
// each size of subset can reach, run through once per rank.
double rank_sums_cost(std::size_t chosen, std::size_t all, long long largest_rank);

// Beyond this the exact table is not built (both sides large, where the
// normal approximation is close): about a tenth of a second.
inline constexpr double largest_exact_cost = 5e7;

}  // namespace strovane::compare
