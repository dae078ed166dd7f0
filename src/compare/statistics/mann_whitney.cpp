#include "compare/statistics/mann_whitney.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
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
    pooled_ranks pooled = pool(drawn, other);
    std::vector<long long> side(pooled.ranks.begin(), pooled.ranks.begin() + static_cast<std::ptrdiff_t>(drawn.size()));
    return pooled_rank_test(std::move(pooled.ranks)).p(std::move(side));
}

pooled_rank_test::pooled_rank_test(std::vector<long long> doubled_ranks)
    : ranks_(std::move(doubled_ranks)), alike_(2 * ranks_.size() + 2, 0) {
    for (const long long doubled : ranks_) {
        const bool in_range = doubled >= 2 && doubled <= 2 * static_cast<long long>(ranks_.size());
        tied_ = tied_ || !in_range || alike_[static_cast<std::size_t>(doubled)] > 0 || doubled % 2 != 0;
        if (in_range) {
            ++alike_[static_cast<std::size_t>(doubled)];
        }
    }
}

double pooled_rank_test::p(std::vector<long long> drawn) {
    const std::size_t count = drawn.size();
    if (count == 0 || count >= ranks_.size()) {
        return 1.0;
    }
    const std::size_t rest = ranks_.size() - count;
    const long long drawn_sum = std::accumulate(drawn.begin(), drawn.end(), 0LL);
    const auto runs = static_cast<double>(count);
    const double u_drawn = static_cast<double>(drawn_sum) / 2.0 - runs * (runs + 1.0) / 2.0;
    // U of the smaller side: the same p either way round.
    const std::size_t smaller = std::min(count, rest);
    const std::size_t larger = ranks_.size() - smaller;
    const double pairings = runs * static_cast<double>(rest);
    const double u = count <= rest ? u_drawn : pairings - u_drawn;
    if (count <= rest && !exact_test_for(static_cast<int>(smaller), static_cast<int>(larger))) {
        // The side's ranks with its ties broken against it: a tie over the
        // places i..j (doubled rank i + j, j - i + 1 runs) gives its k runs
        // of the side j, j - 1, ... for the lower tail and i, i + 1, ...
        // for the upper.
        std::sort(drawn.begin(), drawn.end());
        double highest = 0.0;
        double lowest = 0.0;
        for (std::size_t at = 0; at < drawn.size();) {
            std::size_t end = at;
            while (end < drawn.size() && drawn[end] == drawn[at]) {
                ++end;
            }
            const long long doubled = drawn[at];
            const long long runs_alike = doubled >= 0 && static_cast<std::size_t>(doubled) < alike_.size()
                                             ? alike_[static_cast<std::size_t>(doubled)]
                                             : 1;
            const double first = static_cast<double>(doubled - runs_alike + 1) / 2.0;
            const double last = static_cast<double>(doubled + runs_alike - 1) / 2.0;
            const auto taken = static_cast<double>(end - at);
            highest += taken * last - taken * (taken - 1.0) / 2.0;
            lowest += taken * first + taken * (taken - 1.0) / 2.0;
            at = end;
        }
        const double least = runs * (runs + 1.0) / 2.0;
        const std::optional<double> below = untied_lower_tail(count, rest, highest - least);
        const std::optional<double> above = untied_lower_tail(count, rest, pairings - (lowest - least));
        if (below || above) {
            // A tail past where the count reaches is past the middle: no
            // smaller than a half.
            return std::min(1.0, 2.0 * std::min(below.value_or(0.5), above.value_or(0.5)));
        }
    }
    auto null = nulls_.find(smaller);
    if (null == nulls_.end()) {
        null = nulls_.emplace(smaller, rank_null::of_ranks(ranks_, smaller)).first;
    }
    return null->second.two_sided_p(u);
}

double second_wins_share(const std::vector<double>& first, const std::vector<double>& second) {
    if (first.empty() || second.empty()) {
        return 0.5;
    }
    const auto runs = static_cast<double>(second.size());
    const double u = static_cast<double>(pool(second, first).side_sum) / 2.0 - runs * (runs + 1.0) / 2.0;
    return u / (runs * static_cast<double>(first.size()));
}

bool runs_can_reach(int first_runs, int second_runs, double level) {
    if (first_runs < 1 || second_runs < 1) {
        return false;
    }
    // The most extreme arrangement, all of one side below all of the
    // other, has p = 2 / C(n + m, n).
    return 2.0 / binomial(first_runs + second_runs, std::min(first_runs, second_runs)) < level;
}

}  // namespace strovane::compare
