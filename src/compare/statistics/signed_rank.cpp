#include "compare/statistics/signed_rank.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "compare/statistics/rank_null.hpp"

namespace strovane::compare {

double signed_rank_p(const std::vector<double>& differences) {
    std::vector<double> sizes;
    std::vector<bool> positive;
    for (const double difference : differences) {
        if (difference != 0.0 && !std::isnan(difference)) {
            sizes.push_back(std::abs(difference));
            positive.push_back(difference > 0.0);
        }
    }
    if (sizes.empty()) {
        return 1.0;
    }
    const std::vector<long long> ranks = doubled_ranks_of(sizes);
    long long doubled_sum = 0;
    for (std::size_t index = 0; index < ranks.size(); ++index) {
        doubled_sum += positive[index] ? ranks[index] : 0;
    }
    return rank_null::of_signed_ranks(ranks).two_sided_p(static_cast<double>(doubled_sum) / 2.0);
}

double positive_share(const std::vector<double>& differences) {
    const std::size_t count = differences.size();
    if (count == 0) {
        return 0.5;
    }
    // The averages above 0 counted from the sorted differences: for each
    // difference, the later ones that bring their average above 0.
    std::vector<double> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    double above = 0.0;
    for (std::size_t first = 0; first < count; ++first) {
        for (std::size_t second = first; second < count; ++second) {
            const double sum = sorted[first] + sorted[second];
            above += sum > 0.0 ? 1.0 : sum == 0.0 ? 0.5 : 0.0;
        }
    }
    const auto averages = static_cast<double>(count) * (static_cast<double>(count) + 1.0) / 2.0;
    return above / averages;
}

bool rounds_can_reach(int rounds, double level) {
    return rounds >= 1 && std::ldexp(2.0, -std::min(rounds, 1000)) < level;
}

std::optional<ratio_estimate> estimate_ratio_by_rounds(const std::vector<double>& log_ratios, double level) {
    const std::size_t n = log_ratios.size();
    const double averages_count = static_cast<double>(n) * (static_cast<double>(n) + 1.0) / 2.0;
    if (n == 0 || averages_count > most_pairings ||
        !std::all_of(log_ratios.begin(), log_ratios.end(), [](double value) { return std::isfinite(value); })) {
        return std::nullopt;
    }
    std::vector<double> averages;
    averages.reserve(static_cast<std::size_t>(averages_count));
    for (std::size_t first = 0; first < n; ++first) {
        for (std::size_t second = first; second < n; ++second) {
            averages.push_back(log_ratios[first] / 2.0 + log_ratios[second] / 2.0);
        }
    }
    std::sort(averages.begin(), averages.end());
    const std::size_t count = averages.size();
    ratio_estimate result;
    const double middle =
        count % 2 == 1 ? averages[count / 2] : averages[count / 2 - 1] / 2.0 + averages[count / 2] / 2.0;
    // From k-th smallest to k-th largest, k the largest whose two tails of
    // W+ below k hold at most `level`, as the pairings' interval is found.
    const rank_null::interval_rank rank = rank_null::signed_untied(n).interval_at(level, count / 2);
    result.confidence = 1.0 - rank.outside;
    if (!(result.confidence > 0.0) || rank.k > count) {
        return std::nullopt;
    }
    result.estimate = std::exp(middle);
    result.low = std::exp(averages[rank.k - 1]);
    result.high = std::exp(averages[count - rank.k]);
    if (!std::isfinite(result.estimate) || !std::isfinite(result.high) || !(result.low > 0.0)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace strovane::compare
