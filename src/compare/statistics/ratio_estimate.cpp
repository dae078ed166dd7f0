#include "compare/statistics/ratio_estimate.hpp"

#include <algorithm>
#include <cmath>

#include "compare/statistics/mann_whitney.hpp"

namespace strovane::compare {
namespace {

// The chances of U = 0, 1, ..., n m for n + m runs without ties: the
// n-subsets of ranks 1..n+m by their sum, as the exact test builds them.
std::vector<double> u_distribution(std::size_t n, std::size_t m) {
    const std::size_t all = n + m;
    const std::size_t most = n * m;
    // ways[size][u]: subsets of `size` ranks among those seen, by the sum of
    // their ranks less size (size + 1) / 2, which is U once size is n.
    std::vector<std::vector<double>> ways(n + 1, std::vector<double>(most + 1, 0.0));
    ways[0][0] = 1.0;
    for (std::size_t rank = 1; rank <= all; ++rank) {
        for (std::size_t size = std::min(rank, n); size >= 1; --size) {
            // Taking `rank` as the size-th smallest adds rank - size to U.
            const std::size_t added = rank - size;
            for (std::size_t u = most; u + 1 > added; --u) {
                ways[size][u] += ways[size - 1][u - added];
                if (u == 0) {
                    break;
                }
            }
        }
    }
    double total = 0.0;
    for (const double count : ways[n]) {
        total += count;
    }
    std::vector<double> chances(most + 1);
    for (std::size_t u = 0; u <= most; ++u) {
        chances[u] = ways[n][u] / total;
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
