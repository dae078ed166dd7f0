#include "compare/statistics/rank_test_power.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "compare/statistics/rank_null.hpp"
#include "compare/statistics/resampling_draws.hpp"

namespace strovane::compare {
namespace {

// U of the sorted `drawn` runs against `runs` drawn from `spread`: the
// pairings each drawn run wins, a tie counting half.
double u_of_drawn(const std::vector<double>& drawn, const std::vector<double>& spread, int runs, draws& draw) {
    std::array<double, most_runs_drawn_one_by_one> others{};
    const auto count = static_cast<std::size_t>(runs);
    for (std::size_t index = 0; index < count; ++index) {
        others[index] = spread[draw.index_below(spread.size())];
    }
    std::sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(count));
    double u = 0.0;
    std::size_t below = 0;
    std::size_t at_most = 0;
    for (const double value : drawn) {
        while (below < count && others[below] < value) {
            ++below;
        }
        at_most = std::max(at_most, below);
        while (at_most < count && others[at_most] <= value) {
            ++at_most;
        }
        u += (static_cast<double>(below) + static_cast<double>(at_most)) / 2.0;
    }
    return u;
}

double power_of(const side& small, const side& large, int small_runs, int large_runs, double log_ratio, double level) {
    const rank_null null = rank_null::untied(small_runs, large_runs);
    draws draw;
    // The moved side is the other: against the first, the small side's runs
    // stand log_ratio higher when they are the other's, lower when not.
    const double moved = small.is_other ? log_ratio : -log_ratio;
    const auto large_count = static_cast<double>(large.spread.size());
    std::vector<double> drawn(static_cast<std::size_t>(small_runs));
    int found = 0;
    for (int round = 0; round < power_draws; ++round) {
        for (double& value : drawn) {
            value = small.spread[draw.index_below(small.spread.size())] + moved;
        }
        std::sort(drawn.begin(), drawn.end());
        if (large_runs <= most_runs_drawn_one_by_one) {
            found += null.two_sided_p(u_of_drawn(drawn, large.spread, large_runs, draw)) < level ? 1 : 0;
            continue;
        }
        // The large side's runs between and at the drawn values, drawn at
        // once: how many of its `large_runs` fall in each stretch.
        long long left = large_runs;
        double chance_left = 1.0;
        double below_so_far = 0.0;  // the large side's chance below the last value
        long long counted_below = 0;
        double u = 0.0;
        for (std::size_t at = 0; at < drawn.size();) {
            std::size_t same = at;
            while (same < drawn.size() && drawn[same] == drawn[at]) {
                ++same;
            }
            const auto first_not_below =
                std::lower_bound(large.spread.begin(), large.spread.end(), drawn[at]) - large.spread.begin();
            const auto first_above =
                std::upper_bound(large.spread.begin(), large.spread.end(), drawn[at]) - large.spread.begin();
            const double below = static_cast<double>(first_not_below) / large_count;
            const double at_value = static_cast<double>(first_above - first_not_below) / large_count;
            const auto take = [&](double chance) {
                const long long count =
                    chance_left > 0.0 ? draw.binomial(left, std::min(1.0, std::max(0.0, chance) / chance_left)) : 0;
                left -= count;
                chance_left -= chance;
                return count;
            };
            counted_below += take(below - below_so_far);
            const long long tied = take(at_value);
            below_so_far = below + at_value;
            u +=
                static_cast<double>(same - at) * (static_cast<double>(counted_below) + 0.5 * static_cast<double>(tied));
            counted_below += tied;
            at = same;
        }
        found += null.two_sided_p(u) < level ? 1 : 0;
    }
    return static_cast<double>(found) / power_draws;
}

// The share of `sorted` below `value`, a tie counting half.
double share_below(const std::vector<double>& sorted, double value) {
    const auto below = std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin();
    const auto at_most = std::upper_bound(sorted.begin(), sorted.end(), value) - sorted.begin();
    return (static_cast<double>(below) + static_cast<double>(at_most)) / 2.0 / static_cast<double>(sorted.size());
}

// The power of the rank test for many runs: U, the pairings the other
// side's run wins, has mean m n p1 and variance
// m n (p1 (1 - p1) + (m - 1) (q - p1^2) + (n - 1) (r - p1^2)), where p1 is
// the chance a run of the other beats one of the first, q that it beats two,
// r that two of the other beat one of the first.
double normal_power(const side& first, const side& other, int first_runs, int other_runs, double log_ratio,
                    double level) {
    std::vector<double> moved = other.spread;
    for (double& value : moved) {
        value += log_ratio;
    }
    double p1 = 0.0;
    double q = 0.0;
    for (const double value : moved) {
        const double beaten = share_below(first.spread, value);
        p1 += beaten;
        q += beaten * beaten;
    }
    p1 /= static_cast<double>(moved.size());
    q /= static_cast<double>(moved.size());
    double r = 0.0;
    for (const double value : first.spread) {
        const double beating = 1.0 - share_below(moved, value);
        r += beating * beating;
    }
    r /= static_cast<double>(first.spread.size());
    const auto m = static_cast<double>(first_runs);
    const auto n = static_cast<double>(other_runs);
    const double mean = m * n * p1;
    const double spread =
        std::sqrt(std::max(0.0, m * n * (p1 * (1.0 - p1) + (m - 1.0) * (q - p1 * p1) + (n - 1.0) * (r - p1 * p1))));
    const double null_mean = m * n / 2.0;
    const double null_spread = std::sqrt(untied_u_variance(m, n));
    const double reach = normal_point(level / 2.0) * null_spread + 0.5;
    if (!(spread > 0.0)) {
        return std::abs(mean - null_mean) > reach ? 1.0 : 0.0;
    }
    const auto beyond = [](double distance) { return std::erfc(-distance / std::sqrt(2.0)) / 2.0; };
    return beyond((mean - null_mean - reach) / spread) + beyond((null_mean - reach - mean) / spread);
}

}  // namespace

std::optional<std::vector<double>> spread_of(const std::vector<double>& runs) {
    std::vector<double> logs;
    for (const double value : runs) {
        if (!(value > 0.0) || !std::isfinite(value)) {
            return std::nullopt;
        }
        logs.push_back(std::log(value));
    }
    if (logs.empty()) {
        return std::nullopt;
    }
    std::sort(logs.begin(), logs.end());
    const std::size_t middle = logs.size() / 2;
    const double median = logs.size() % 2 == 1 ? logs[middle] : (logs[middle - 1] + logs[middle]) / 2.0;
    for (double& value : logs) {
        value -= median;
    }
    return logs;
}

double power_at(const side& first, const side& other, int first_runs, int other_runs, double log_ratio, double level) {
    // Drawn wherever the test itself is exact, by the one rule that decides
    // it; from the normal curve only where the test takes that curve too.
    if (!exact_test_for(first_runs, other_runs)) {
        return normal_power(first, other, first_runs, other_runs, log_ratio, level);
    }
    const bool first_smaller = first_runs <= other_runs;
    return first_smaller ? power_of(first, other, first_runs, other_runs, log_ratio, level)
                         : power_of(other, first, other_runs, first_runs, log_ratio, level);
}

double weaker_power(const side& first, const side& other, int first_runs, int other_runs, double log_ratio,
                    double level) {
    return std::min(power_at(first, other, first_runs, other_runs, log_ratio, level),
                    power_at(first, other, first_runs, other_runs, -log_ratio, level));
}

}  // namespace strovane::compare
