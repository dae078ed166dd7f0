#include "compare/statistics/run_order.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compare/statistics/mann_whitney.hpp"

namespace strovane::compare {
namespace {

// The share of the n! orders of n distinct values that have at most
// `inversions` pairs out of order: the Mahonian numbers, built one value at
// a time, each count divided by the orders of its length.
double share_with_at_most(std::size_t n, long long inversions) {
    const auto most = static_cast<long long>(n * (n - 1) / 2);
    std::vector<double> shares(static_cast<std::size_t>(most) + 1, 0.0);
    shares[0] = 1.0;
    for (std::size_t length = 2; length <= n; ++length) {
        // The new value adds 0 to length - 1 inversions, each as likely.
        std::vector<double> next(shares.size(), 0.0);
        double window = 0.0;
        for (std::size_t k = 0; k < shares.size(); ++k) {
            window += shares[k];
            if (k >= length) {
                window -= shares[k - length];
            }
            next[k] = window / static_cast<double>(length);
        }
        shares = std::move(next);
    }
    double at_most = 0.0;
    for (long long k = 0; k <= std::min(inversions, most); ++k) {
        at_most += shares[static_cast<std::size_t>(k)];
    }
    return at_most;
}

// Sums over the groups of tied values: t(t-1)/2, t(t-1)(t-2), t(t-1)(2t+5).
struct tie_sums {
    double pairs = 0.0;
    double cubic = 0.0;
    double variance = 0.0;
};

tie_sums ties_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    tie_sums sums;
    for (std::size_t start = 0; start < values.size();) {
        std::size_t end = start;
        while (end < values.size() && values[end] == values[start]) {
            ++end;
        }
        const auto t = static_cast<double>(end - start);
        sums.pairs += t * (t - 1.0) / 2.0;
        sums.cubic += t * (t - 1.0) * (t - 2.0);
        sums.variance += t * (t - 1.0) * (2.0 * t + 5.0);
        start = end;
    }
    return sums;
}

}  // namespace

trend_test kendall_trend(const std::vector<double>& values_in_order) {
    trend_test result;
    const std::size_t n = values_in_order.size();
    if (n < 3) {
        return result;
    }
    // Pairs (earlier, later): concordant where the later value is higher.
    long long concordant = 0;
    long long discordant = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            concordant += values_in_order[j] > values_in_order[i] ? 1 : 0;
            discordant += values_in_order[j] < values_in_order[i] ? 1 : 0;
        }
    }
    const double size = static_cast<double>(n);
    const double pairs = size * (size - 1.0) / 2.0;
    const tie_sums ties = ties_of(values_in_order);
    const auto difference = static_cast<double>(concordant - discordant);
    if (!(pairs - ties.pairs > 0.0)) {
        return result;  // every value the same: no order to follow
    }
    result.tau = difference / std::sqrt(pairs) / std::sqrt(pairs - ties.pairs);
    if (ties.pairs == 0.0 && n <= largest_exact_trend_runs) {
        const long long fewer = std::min(discordant, static_cast<long long>(pairs) - discordant);
        result.p_value = std::min(1.0, 2.0 * share_with_at_most(n, fewer));
        return result;
    }
    // The order has no ties (time stamps differ); the values' ties lessen
    // the variance.
    const double m = size * (size - 1.0);
    const double variance = (m * (2.0 * size + 5.0) - ties.variance) / 18.0;
    result.p_value =
        variance > 0.0 ? std::min(1.0, std::erfc(std::abs(difference) / std::sqrt(variance) / std::sqrt(2.0))) : 1.0;
    return result;
}

run_order order_of_runs(const std::vector<column>& columns) {
    run_order order;
    // Each column's stamped runs in the order they were made.
    std::vector<std::vector<const run_results*>> made(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const run_results& run : columns[c].runs) {
            if (run.time_stamp.empty()) {
                ++order.runs_without_time_stamp;
            } else {
                made[c].push_back(&run);
            }
        }
        std::stable_sort(made[c].begin(), made[c].end(),
                         [](const run_results* a, const run_results* b) { return a->time_stamp < b->time_stamp; });
    }
    for (std::size_t c = 1; c < columns.size(); ++c) {
        if (made[0].size() < 2 || made[c].size() < 2) {
            continue;
        }
        if (made[c].back()->time_stamp < made[0].front()->time_stamp ||
            made[0].back()->time_stamp < made[c].front()->time_stamp) {
            order.apart_from_first.push_back(c);
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (made[c].size() > most_runs_checked_for_drift) {
            ++order.columns_not_checked_for_drift;
            continue;
        }
        for (int index = 0; index < figure_count; ++index) {
            const figure which = figure_at(index);
            std::vector<double> values;
            for (const run_results* run : made[c]) {
                if ((*run)[which] && std::isfinite(*(*run)[which])) {
                    values.push_back(*(*run)[which]);
                }
            }
            // Four runs in any order still give p > 0.05: no check.
            order.trend_checks += values.size() >= 5 ? 1 : 0;
            const trend_test trend = kendall_trend(values);
            if (trend.p_value < noise_level) {
                order.drifts.push_back({c, which, values.front(), values.back(), trend.p_value});
            }
        }
    }
    return order;
}

}  // namespace strovane::compare
