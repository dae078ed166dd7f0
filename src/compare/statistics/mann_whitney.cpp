#include "compare/statistics/mann_whitney.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "compare/statistics/rank_null.hpp"
#include "compare/statistics/rank_sums.hpp"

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

// The chance that U is at most `u` for `drawn` untied runs against `rest`,
// every arrangement as likely, where `u` is at most `rest`: an arrangement
// with U = k is a partition of k into at most `drawn` parts none above
// `rest`, and below `rest` no part can be, so the partitions are those of k
// into at most `drawn` parts, counted by parts of at most `drawn` (the
// conjugates) one size after another. None where `u` is past `rest` or the
// count too dear.
std::optional<double> untied_lower_tail(std::size_t drawn, std::size_t rest, double u) {
    constexpr double most_partitions_counted = 50000;  // their counts stay within a double
    if (u < 0.0 || u > static_cast<double>(rest) || u > most_partitions_counted ||
        static_cast<double>(drawn) * u > largest_exact_cost) {
        return std::nullopt;
    }
    const auto last = static_cast<std::size_t>(std::floor(u));
    std::vector<double> ways(last + 1, 0.0);
    ways[0] = 1.0;
    for (std::size_t part = 1; part <= drawn && part <= last; ++part) {
        for (std::size_t sum = part; sum <= last; ++sum) {
            ways[sum] += ways[sum - part];
        }
    }
    double counted = 0.0;
    for (const double each : ways) {
        counted += each;
    }
    const auto all = static_cast<double>(drawn + rest);
    const double log_arrangements = std::lgamma(all + 1.0) - std::lgamma(static_cast<double>(drawn) + 1.0) -
                                    std::lgamma(static_cast<double>(rest) + 1.0);
    return std::min(1.0, std::exp(std::log(counted) - log_arrangements));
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
    return mann_whitney_p_of_ranks(pooled.ranks, drawn.size(), pooled.side_sum);
}

double mann_whitney_p_of_ranks(const std::vector<long long>& doubled_ranks, std::size_t drawn, long long drawn_sum) {
    if (drawn == 0 || drawn >= doubled_ranks.size()) {
        return 1.0;
    }
    // U of the smaller side: the same p either way round.
    const std::size_t rest = doubled_ranks.size() - drawn;
    const double u_drawn = static_cast<double>(drawn_sum) / 2.0 -
                           static_cast<double>(drawn) * (static_cast<double>(drawn) + 1.0) / 2.0;
    const std::size_t smaller = std::min(drawn, rest);
    const std::size_t larger = doubled_ranks.size() - smaller;
    const double pairings = static_cast<double>(drawn) * static_cast<double>(rest);
    const double u = drawn <= rest ? u_drawn : pairings - u_drawn;
    if (!exact_test_for(static_cast<int>(smaller), static_cast<int>(larger))) {
        // Untied, U is as likely k as the pairings less k: the nearer tail.
        std::vector<long long> sorted = doubled_ranks;
        std::sort(sorted.begin(), sorted.end());
        const bool tied = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
        if (!tied) {
            if (const std::optional<double> tail = untied_lower_tail(smaller, larger, std::min(u, pairings - u))) {
                return std::min(1.0, 2.0 * *tail);
            }
        }
    }
    return rank_null::of_ranks(doubled_ranks, smaller).two_sided_p(u);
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
