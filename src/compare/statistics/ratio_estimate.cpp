#include "compare/statistics/ratio_estimate.hpp"

#include <algorithm>
#include <cmath>

#include "compare/statistics/rank_null.hpp"

namespace strovane::compare {

std::optional<ratio_estimate> estimate_ratio(const std::vector<double>& first, const std::vector<double>& other,
                                             double level) {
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
    // k the largest whose two tails of U below k hold at most `level`; at
    // least 1, which leaves a lower level where the runs allow no more.
    const rank_null::interval_rank rank =
        rank_null::untied(static_cast<int>(std::min(n, m)), static_cast<int>(std::max(n, m)))
            .interval_at(level, count / 2);
    const std::size_t k = rank.k;
    const double outside = rank.outside;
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
