#include "compare/statistics/mann_whitney.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "compare/statistics/rank_sums.hpp"

namespace strovane::compare {
namespace {

// Each value's rank among all of them, doubled so that a mid-rank is a
// whole number: a tie over positions i..j (from 1) ranks i + j.
std::vector<long long> doubled_ranks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<long long> ranks(values.size());
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start;
        while (end + 1 < order.size() && values[order[end + 1]] == values[order[start]]) {
            ++end;
        }
        const auto doubled = static_cast<long long>(start) + 1 + static_cast<long long>(end) + 1;
        for (std::size_t at = start; at <= end; ++at) {
            ranks[order[at]] = doubled;
        }
        start = end + 1;
    }
    return ranks;
}

// Twice the smaller tail of the exact distribution of the sum of `chosen`
// ranks drawn from `ranks` without replacement, at `observed`.
double exact_p(const std::vector<long long>& ranks, std::size_t chosen, long long observed) {
    const rank_sums sums = rank_sums_of(ranks, chosen);
    if (!(sums.total > 0.0)) {
        return 1.0;
    }
    const long long at = observed / sums.step - sums.lowest;
    double at_most = 0.0;
    double at_least = 0.0;
    for (std::size_t index = 0; index < sums.ways.size(); ++index) {
        const auto offset = static_cast<long long>(index);
        at_most += offset <= at ? sums.ways[index] : 0.0;
        at_least += offset >= at ? sums.ways[index] : 0.0;
    }
    return std::min(1.0, 2.0 * std::min(at_most, at_least) / sums.total);
}

// The normal approximation of U, with the variance lessened for ties and
// half a step of continuity correction.
double normal_p(const std::vector<long long>& ranks, double first_runs, double second_runs, long long observed) {
    const double all = first_runs + second_runs;
    std::vector<long long> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    double tie_term = 0.0;
    for (std::size_t start = 0; start < sorted.size();) {
        std::size_t end = start;
        while (end < sorted.size() && sorted[end] == sorted[start]) {
            ++end;
        }
        const auto tied = static_cast<double>(end - start);
        tie_term += tied * tied * tied - tied;
        start = end;
    }
    const double u = static_cast<double>(observed) / 2.0 - first_runs * (first_runs + 1.0) / 2.0;
    const double mean = first_runs * second_runs / 2.0;
    const double variance = first_runs * second_runs / 12.0 * ((all + 1.0) - tie_term / (all * (all - 1.0)));
    if (!(variance > 0.0)) {
        return 1.0;
    }
    const double distance = std::max(0.0, std::abs(u - mean) - 0.5);
    return std::min(1.0, std::erfc(distance / std::sqrt(2.0 * variance)));
}

// The doubled ranks of `side` followed by `rest`, pooled, and the sum of
// `side`'s.
struct pooled_ranks {
    std::vector<long long> ranks;
    long long side_sum = 0;
};

pooled_ranks pool(const std::vector<double>& side, const std::vector<double>& rest) {
    std::vector<double> pooled = side;
    pooled.insert(pooled.end(), rest.begin(), rest.end());
    pooled_ranks result{doubled_ranks(pooled), 0};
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
    if (exact_test_for(static_cast<int>(drawn.size()), static_cast<int>(other.size()))) {
        return exact_p(pooled.ranks, drawn.size(), pooled.side_sum);
    }
    return normal_p(pooled.ranks, static_cast<double>(drawn.size()), static_cast<double>(other.size()),
                    pooled.side_sum);
}

double second_wins_share(const std::vector<double>& first, const std::vector<double>& second) {
    if (first.empty() || second.empty()) {
        return 0.5;
    }
    const auto runs = static_cast<double>(second.size());
    const double u = static_cast<double>(pool(second, first).side_sum) / 2.0 - runs * (runs + 1.0) / 2.0;
    return u / (runs * static_cast<double>(first.size()));
}

bool exact_test_for(int first_runs, int second_runs) {
    const auto smaller = static_cast<std::size_t>(std::max(0, std::min(first_runs, second_runs)));
    const auto all = static_cast<std::size_t>(std::max(0, first_runs) + std::max(0, second_runs));
    // Doubled mid-ranks may be odd: a rank up to twice the runs.
    return rank_sums_cost(smaller, all, 2 * static_cast<long long>(all)) <= largest_exact_cost;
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
