#include "compare/statistics/detectable_difference.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>

#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/rank_sums.hpp"

namespace strovane::compare {
namespace {

// The seed every estimate starts from: the same runs, the same numbers.
constexpr std::uint64_t draw_seed = 0x5eed'2026'1215ULL;

// Each run's distance from its side's median, on a log scale: the side's
// spread, whatever its level. None where a figure is not above 0.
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

// Draws made the same on every system: the engine is fully specified, and
// the uniform, normal and binomial draws are made here from its bits rather
// than by the library's distributions, whose algorithms differ.
class draws {
public:
    draws() : engine_(draw_seed) {}

    double uniform() { return static_cast<double>(engine_() >> 11U) * 0x1.0p-53; }

    std::size_t index_below(std::size_t count) {
        return std::min(count - 1, static_cast<std::size_t>(uniform() * static_cast<double>(count)));
    }

    // How many of `trials` land where each lands with `chance`: counted out
    // where few are expected, from the normal curve where many are, so that
    // a draw never costs the trials one by one.
    long long binomial(long long trials, double chance) {
        if (trials <= 0 || !(chance > 0.0)) {
            return 0;
        }
        if (chance >= 1.0) {
            return trials;
        }
        if (chance > 0.5) {
            return trials - binomial(trials, 1.0 - chance);
        }
        const double mean = static_cast<double>(trials) * chance;
        if (mean < 30.0) {
            const double u = uniform();
            double probability = std::pow(1.0 - chance, static_cast<double>(trials));
            double cumulative = probability;
            long long count = 0;
            while (u > cumulative && count < trials && probability > 0.0) {
                probability *=
                    static_cast<double>(trials - count) / static_cast<double>(count + 1) * chance / (1.0 - chance);
                ++count;
                cumulative += probability;
            }
            return count;
        }
        // Box-Muller, from two uniforms.
        const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));
        const double normal = radius * std::cos(2.0 * 3.14159265358979323846 * uniform());
        const double drawn = std::round(mean + normal * std::sqrt(mean * (1.0 - chance)));
        return std::clamp(static_cast<long long>(drawn), 0LL, trials);
    }

private:
    std::mt19937_64 engine_;
};

// The two-sided p of a U of the smaller side, `drawn` runs against `rest`,
// untied: from the exact table where it is cheap, else the normal curve.
class u_null {
public:
    u_null(int drawn, int rest) : drawn_(drawn), rest_(rest) {
        const std::size_t all = static_cast<std::size_t>(drawn) + static_cast<std::size_t>(rest);
        if (rank_sums_cost(static_cast<std::size_t>(drawn), all, static_cast<long long>(all)) > largest_exact_cost) {
            return;
        }
        std::vector<long long> ranks(all);
        for (std::size_t index = 0; index < all; ++index) {
            ranks[index] = static_cast<long long>(index) + 1;
        }
        const rank_sums sums = rank_sums_of(ranks, static_cast<std::size_t>(drawn));
        // With ranks 1.. the step is 1 and the lowest sum that of U = 0.
        at_most_.resize(sums.ways.size());
        double running = 0.0;
        for (std::size_t u = 0; u < sums.ways.size(); ++u) {
            running += sums.ways[u];
            at_most_[u] = running;
        }
        total_ = sums.total;
    }

    double p(double u) const {
        if (at_most_.empty()) {
            const double pairs = static_cast<double>(drawn_) * static_cast<double>(rest_);
            const double variance = pairs * static_cast<double>(drawn_ + rest_ + 1) / 12.0;
            const double distance = std::max(0.0, std::abs(u - pairs / 2.0) - 0.5);
            return variance > 0.0 ? std::min(1.0, std::erfc(distance / std::sqrt(2.0 * variance))) : 1.0;
        }
        const auto last = static_cast<double>(at_most_.size() - 1);
        const double low = std::clamp(std::floor(u), 0.0, last);
        const double high = std::clamp(std::ceil(u), 0.0, last);
        const double at_most = at_most_[static_cast<std::size_t>(low)];
        const double at_least = total_ - (high >= 1.0 ? at_most_[static_cast<std::size_t>(high) - 1] : 0.0);
        return std::min(1.0, 2.0 * std::min(at_most, at_least) / total_);
    }

private:
    int drawn_;
    int rest_;
    std::vector<double> at_most_;  // at_most_[u]: the arrangements with U at most u
    double total_ = 0.0;
};

// One side's spread, and which side it is.
struct side {
    std::vector<double> spread;  // sorted
    bool is_other = false;
};

// Up to this many runs the large side too is drawn run by run: cheaper
// than its stretches for so few.
constexpr int most_runs_drawn_one_by_one = 64;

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
    const u_null null(small_runs, large_runs);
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
            found += null.p(u_of_drawn(drawn, large.spread, large_runs, draw)) < level ? 1 : 0;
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
        found += null.p(u) < level ? 1 : 0;
    }
    return static_cast<double>(found) / power_draws;
}

// Above this many runs on either side the rank statistic is as good as
// normal, whatever the figures' spread, and its power is taken from its
// mean and variance under the move, as U-statistics give them; up to it,
// from the draws, where the exact table decides.
constexpr int most_drawn_runs = 30;

// The share of `sorted` below `value`, a tie counting half.
double share_below(const std::vector<double>& sorted, double value) {
    const auto below = std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin();
    const auto at_most = std::upper_bound(sorted.begin(), sorted.end(), value) - sorted.begin();
    return (static_cast<double>(below) + static_cast<double>(at_most)) / 2.0 / static_cast<double>(sorted.size());
}

// The normal curve's point with `tail` beyond it.
double normal_point(double tail) {
    double low = 0.0;
    double high = 40.0;
    for (int step = 0; step < 100; ++step) {
        const double middle = (low + high) / 2.0;
        (std::erfc(middle / std::sqrt(2.0)) / 2.0 > tail ? low : high) = middle;
    }
    return (low + high) / 2.0;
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
    const double null_spread = std::sqrt(m * n * (m + n + 1.0) / 12.0);
    const double reach = normal_point(level / 2.0) * null_spread + 0.5;
    if (!(spread > 0.0)) {
        return std::abs(mean - null_mean) > reach ? 1.0 : 0.0;
    }
    const auto beyond = [](double distance) { return std::erfc(-distance / std::sqrt(2.0)) / 2.0; };
    return beyond((mean - null_mean - reach) / spread) + beyond((null_mean - reach - mean) / spread);
}

// The power at these counts: drawn, or from the normal curve.
double power_at(const side& first, const side& other, int first_runs, int other_runs, double log_ratio, double level) {
    if (std::min(first_runs, other_runs) > most_drawn_runs) {
        return normal_power(first, other, first_runs, other_runs, log_ratio, level);
    }
    const bool first_smaller = first_runs <= other_runs;
    return first_smaller ? power_of(first, other, first_runs, other_runs, log_ratio, level)
                         : power_of(other, first, other_runs, first_runs, log_ratio, level);
}

// The power of the two ways, up and down, the weaker of them.
double weaker_power(const side& first, const side& other, int first_runs, int other_runs, double log_ratio,
                    double level) {
    return std::min(power_at(first, other, first_runs, other_runs, log_ratio, level),
                    power_at(first, other, first_runs, other_runs, -log_ratio, level));
}

// For runs few enough to draw one by one, the smallest move found with
// `wanted_power`, read straight from the draws rather than sought: moved by
// t, the other side wins the pairings whose difference (first's run less
// the other's) is below t, so the test says p < level upwards once t passes
// the difference ranked at the fewest pairings won that reach `level`, and
// downwards once -t passes the one ranked just above the most that do. The
// move each draw needs, taken at the wanted share of the draws.
std::optional<double> drawn_detectable(const side& first, const side& other, int first_runs, int other_runs,
                                       double level) {
    const u_null null(std::min(first_runs, other_runs), std::max(first_runs, other_runs));
    const long long pairings = static_cast<long long>(first_runs) * other_runs;
    long long fewest_won = -1;
    for (long long won = (pairings + 1) / 2; won <= pairings && fewest_won < 0; ++won) {
        fewest_won = null.p(static_cast<double>(won)) < level ? won : -1;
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
    if (std::min(first_runs, other_runs) <= most_drawn_runs &&
        std::max(first_runs, other_runs) <= most_runs_drawn_one_by_one) {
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
