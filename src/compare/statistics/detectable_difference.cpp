#include "compare/statistics/detectable_difference.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/rank_null.hpp"
#include "compare/statistics/resampling_draws.hpp"

namespace strovane::compare {
namespace {

// For runs few enough to draw one by one, the smallest move found with
// `wanted_power`, read straight from the draws rather than sought: moved by
// t, the other side wins the pairings whose difference (first's run less
// the other's) is below t, so the test says p < level upwards once t passes
// the difference ranked at the fewest pairings won that reach `level`, and
// downwards once -t passes the one ranked just above the most that do. The
// move each draw needs, taken at the wanted share of the draws.
std::optional<double> drawn_detectable(const side& first, const side& other, int first_runs, int other_runs,
                                       double level) {
    const rank_null null = rank_null::untied(std::min(first_runs, other_runs), std::max(first_runs, other_runs));
    const long long pairings = static_cast<long long>(first_runs) * other_runs;
    long long fewest_won = -1;
    for (long long won = (pairings + 1) / 2; won <= pairings && fewest_won < 0; ++won) {
        fewest_won = null.two_sided_p(static_cast<double>(won)) < level ? won : -1;
    }
    if (fewest_won < 0) {
        return std::nullopt;
    }
    const long long most_lost = pairings - fewest_won;
    draws draw;
    std::vector<double> firsts(static_cast<std::size_t>(first_runs));
    std::vector<double> others(static_cast<std::size_t>(other_runs));
    std::vector<double> differences(static_cast<std::size_t>(pairings));
    std::vector<double> up(power_draws);
    std::vector<double> down(power_draws);
    for (std::size_t round = 0; round < up.size(); ++round) {
        for (double& value : firsts) {
            value = first.spread[draw.index_below(first.spread.size())];
        }
        for (double& value : others) {
            value = other.spread[draw.index_below(other.spread.size())];
        }
        std::size_t at = 0;
        for (const double mine : firsts) {
            for (const double theirs : others) {
                differences[at++] = mine - theirs;
            }
        }
        const auto rank = [&](long long index) {
            std::nth_element(differences.begin(), differences.begin() + index, differences.end());
            return differences[static_cast<std::size_t>(index)];
        };
        up[round] = rank(fewest_won - 1);
        down[round] = -rank(most_lost);
    }
    const auto wanted = static_cast<std::ptrdiff_t>(std::ceil(wanted_power * power_draws)) - 1;
    std::nth_element(up.begin(), up.begin() + wanted, up.end());
    std::nth_element(down.begin(), down.begin() + wanted, down.end());
    const double needed = std::max({0.0, up[static_cast<std::size_t>(wanted)], down[static_cast<std::size_t>(wanted)]});
    if (needed > std::log(largest_detectable_ratio)) {
        return std::nullopt;
    }
    // Just past the move: at it exactly, the share is one draw short.
    return std::exp(needed) * (1.0 + 1e-9);
}

// The two sides' spreads, the other's marked as the one moved; none where
// a side has no run or a figure is not above 0.
struct two_sides {
    side first;
    side other;
};
std::optional<two_sides> sides_of(const std::vector<double>& first, const std::vector<double>& other) {
    auto first_spread = spread_of(first);
    auto other_spread = spread_of(other);
    if (!first_spread || !other_spread) {
        return std::nullopt;
    }
    return two_sides{{std::move(*first_spread), false}, {std::move(*other_spread), true}};
}

}  // namespace

std::optional<double> detectable_ratio(const std::vector<double>& first, const std::vector<double>& other,
                                       int first_runs, int other_runs, double level) {
    const std::optional<two_sides> sides = sides_of(first, other);
    if (!sides || !runs_can_reach(first_runs, other_runs, level)) {
        return std::nullopt;
    }
    const side& first_side = sides->first;
    const side& other_side = sides->other;
    if (exact_test_for(first_runs, other_runs) && std::max(first_runs, other_runs) <= most_runs_drawn_one_by_one) {
        return drawn_detectable(first_side, other_side, first_runs, other_runs, level);
    }
    double low = 0.0;
    double high = std::log(largest_detectable_ratio);
    if (weaker_power(first_side, other_side, first_runs, other_runs, high, level) < wanted_power) {
        return std::nullopt;
    }
    // To a part in a thousand of the ratio: as fine as its text shows.
    while (high - low > 5e-4) {
        const double middle = (low + high) / 2.0;
        (weaker_power(first_side, other_side, first_runs, other_runs, middle, level) >= wanted_power ? high : low) =
            middle;
    }
    return std::exp(high);
}

std::optional<int> runs_needed(const std::vector<double>& first, const std::vector<double>& other, double ratio,
                               double level) {
    const std::optional<two_sides> sides = sides_of(first, other);
    if (!sides || !(ratio > 0.0) || ratio == 1.0) {
        return std::nullopt;
    }
    const side& first_side = sides->first;
    const side& other_side = sides->other;
    const double log_ratio = std::abs(std::log(ratio));
    const auto enough = [&](int runs) {
        return runs_can_reach(runs, runs, level) &&
               weaker_power(first_side, other_side, runs, runs, log_ratio, level) >= wanted_power;
    };
    // Doubled until enough, then halved back between the last two counts.
    int low = 1;
    int high = 2;
    while (!enough(high)) {
        if (high >= most_planned_runs) {
            return std::nullopt;
        }
        low = high;
        high = std::min(most_planned_runs, high * 2);
    }
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (enough(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace strovane::compare
