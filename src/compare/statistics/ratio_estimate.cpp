#include "compare/statistics/ratio_estimate.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/rank_sums.hpp"

namespace strovane::compare {
namespace {

// The chances of U = 0, 1, ..., n m for n + m runs without ties: the
// distribution of the rank sum of the smaller side, which U's is for either
// side (U runs from 0 to n m both ways).
std::vector<double> u_distribution(std::size_t n, std::size_t m) {
    std::vector<long long> ranks(n + m);
    std::iota(ranks.begin(), ranks.end(), 1LL);
    const rank_sums sums = rank_sums_of(ranks, std::min(n, m));
    std::vector<double> chances(sums.ways.size());
    for (std::size_t u = 0; u < chances.size(); ++u) {
        chances[u] = sums.ways[u] / sums.total;
    }
    return chances;
}

}  // namespace

std::optional<ratio_estimate> estimate_ratio(const std::vector<double>& first, const std::vector<double>& other) {
    const std::size_t n = first.size();
    const std::size_t m = other.size();
    if (n == 0 || m == 0 || static_cast<double>(n) * static_cast<double>(m) > most_pairings) {
        return std::nullopt;
    }
    const auto positive = [](double value) { return value > 0.0 && std::isfinite(value); };
    if (!std::all_of(first.begin(), first.end(), positive) || !std::all_of(other.begin(), other.end(), positive)) {
        return std::nullopt;
    }
    std::vector<double> ratios;
    ratios.reserve(n * m);
    for (const double from : first) {
        for (const double to : other) {
            ratios.push_back(to / from);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t count = ratios.size();
    ratio_estimate result;
    // The geometric mean of the middle two taken root by root: their product
    // may pass a double's range where each is within it.
    result.estimate =
        count % 2 == 1 ? ratios[count / 2] : std::sqrt(ratios[count / 2 - 1]) * std::sqrt(ratios[count / 2]);
    // The interval runs from the k-th smallest ratio to the k-th largest,
    // k the largest whose two tails of U below k hold at most 5 %; at least
    // 1, which leaves a lower level where the runs allow no more.
    std::size_t k = 1;
    double outside = 0.0;
    if (exact_test_for(static_cast<int>(n), static_cast<int>(m))) {
        const std::vector<double> chances = u_distribution(n, m);
        double below = chances[0];
        outside = 2.0 * below;
        while (k < count / 2 && 2.0 * (below + chances[k]) <= 0.05) {
            below += chances[k];
            ++k;
            outside = 2.0 * below;
        }
    } else {
        const double pairs = static_cast<double>(count);
        const double spread = std::sqrt(pairs * (static_cast<double>(n + m) + 1.0) / 12.0);
        k = static_cast<std::size_t>(std::max(1.0, std::floor(pairs / 2.0 - 1.959963984540054 * spread)));
        outside = std::erfc((pairs / 2.0 - static_cast<double>(k) + 0.5) / spread / std::sqrt(2.0));
    }
    result.confidence = 1.0 - outside;
    if (!(result.confidence > 0.0) || k > count) {
        return std::nullopt;
    }
    result.low = ratios[k - 1];
    result.high = ratios[count - k];
    // Figures far apart (1e308 against 1e-300) give ratios past a double's
    // range: no estimate, as no ratio of medians, rather than an infinity.
    if (!std::isfinite(result.estimate) || !std::isfinite(result.high)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace strovane::compare
