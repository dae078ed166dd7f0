#include "compare/statistics/mann_whitney.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "compare/statistics/rank_null.hpp"

namespace strovane::compare {
namespace {

// The doubled ranks of `side` followed by `rest`, pooled, and the sum of
// `side`'s.
struct pooled_ranks {
    std::vector<long long> ranks;
    long long side_sum = 0;
};

pooled_ranks pool(const std::vector<double>& side, const std::vector<double>& rest) {
    std::vector<double> pooled = side;
    pooled.insert(pooled.end(), rest.begin(), rest.end());
    pooled_ranks result{doubled_ranks_of(pooled), 0};
    for (std::size_t index = 0; index < side.size(); ++index) {
        result.side_sum += result.ranks[index];
    }
    return result;
}

double binomial(int all, int chosen) {
    double ways = 1.0;
    for (int index = 1; index <= chosen; ++index) {
        ways = ways * static_cast<double>(all - chosen + index) / static_cast<double>(index);
    }
    return ways;
}

}  // namespace

double mann_whitney_p(const std::vector<double>& first, const std::vector<double>& second) {
    if (first.empty() || second.empty()) {
        return 1.0;
    }
    // The smaller side is drawn: the same p, and a smaller table.
    const bool first_smaller = first.size() <= second.size();
    const std::vector<double>& drawn = first_smaller ? first : second;
    const std::vector<double>& other = first_smaller ? second : first;
    const pooled_ranks pooled = pool(drawn, other);
    const auto runs = static_cast<double>(drawn.size());
    const double u = static_cast<double>(pooled.side_sum) / 2.0 - runs * (runs + 1.0) / 2.0;
    return rank_null::of_ranks(pooled.ranks, drawn.size()).two_sided_p(u);
}

double second_wins_share(const std::vector<double>& first, const std::vector<double>& second) {
    if (first.empty() || second.empty()) {
        return 0.5;
    }
    const auto runs = static_cast<double>(second.size());
    const double u = static_cast<double>(pool(second, first).side_sum) / 2.0 - runs * (runs + 1.0) / 2.0;
    return u / (runs * static_cast<double>(first.size()));
}

bool runs_can_decide(int first_runs, int second_runs) { return runs_can_reach(first_runs, second_runs, noise_level); }

bool runs_can_reach(int first_runs, int second_runs, double level) {
    if (first_runs < 1 || second_runs < 1) {
        return false;
    }
    // The most extreme arrangement, all of one side below all of the
    // other, has p = 2 / C(n + m, n).
    return 2.0 / binomial(first_runs + second_runs, std::min(first_runs, second_runs)) < level;
}

}  // namespace strovane::compare
