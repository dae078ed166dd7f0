#include "compare/statistics/rounds_power.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "compare/statistics/detectable_difference.hpp"
#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/rank_null.hpp"
#include "compare/statistics/rank_test_power.hpp"
#include "compare/statistics/resampling_draws.hpp"
#include "compare/statistics/sign_flips.hpp"

namespace strovane::compare {
namespace {

// The rounds' log ratios less their Walsh median: their spread alone.
std::optional<std::vector<double>> centred(const std::vector<double>& log_ratios) {
    if (log_ratios.empty() ||
        !std::all_of(log_ratios.begin(), log_ratios.end(), [](double value) { return std::isfinite(value); })) {
        return std::nullopt;
    }
    const double centre = walsh_median(log_ratios).value_or(0.0);
    std::vector<double> spread;
    spread.reserve(log_ratios.size());
    for (const double value : log_ratios) {
        spread.push_back(value - centre);
    }
    return spread;
}

// The move each way that `rounds` rounds drawn from `spread` need to reach
// p < level, at the wanted share of the draws; read straight from each
// draw's Walsh averages rather than sought. Moved up by t, W+ counts the
// averages above -t, so the test says p < level upwards once t passes
// minus the w-th largest average (w the fewest W+ that reach `level`), and
// downwards once a move of s passes the w-th smallest. None where no W+
// reaches `level`.
struct needed_moves {
    std::vector<double> up;
    std::vector<double> down;
};
std::optional<needed_moves> moves_of(const std::vector<double>& spread, int rounds, double level) {
    const auto n = static_cast<std::size_t>(rounds);
    const std::size_t averages_count = n * (n + 1) / 2;
    const rank_null null = rank_null::signed_untied(n);
    std::size_t fewest = 0;
    for (std::size_t w = (averages_count + 1) / 2; w <= averages_count && fewest == 0; ++w) {
        fewest = null.two_sided_p(static_cast<double>(w)) < level ? w : 0;
    }
    if (fewest == 0) {
        return std::nullopt;
    }
    draws draw;
    std::vector<double> drawn(n);
    std::vector<double> averages(averages_count);
    needed_moves moves{std::vector<double>(power_draws), std::vector<double>(power_draws)};
    for (std::size_t each = 0; each < static_cast<std::size_t>(power_draws); ++each) {
        for (double& value : drawn) {
            value = spread[draw.index_below(spread.size())];
        }
        std::size_t at = 0;
        for (std::size_t first = 0; first < n; ++first) {
            for (std::size_t second = first; second < n; ++second) {
                averages[at++] = (drawn[first] + drawn[second]) / 2.0;
            }
        }
        const auto ranked = [&](std::size_t index) {
            std::nth_element(averages.begin(), averages.begin() + static_cast<std::ptrdiff_t>(index), averages.end());
            return averages[index];
        };
        moves.up[each] = -ranked(averages_count - fewest);
        moves.down[each] = ranked(fewest - 1);
    }
    std::sort(moves.up.begin(), moves.up.end());
    std::sort(moves.down.begin(), moves.down.end());
    return moves;
}

// The move found with `wanted_power` both ways.
double wanted_move(const needed_moves& moves) {
    const auto wanted = static_cast<std::size_t>(std::ceil(wanted_power * power_draws)) - 1;
    return std::max({0.0, moves.up[wanted], moves.down[wanted]});
}

// Whether a move of `log_ratio` both ways is found with `wanted_power`.
bool found_both_ways(const needed_moves& moves, double log_ratio) {
    const auto share = [&](const std::vector<double>& needed) {
        const auto found = std::upper_bound(needed.begin(), needed.end(), log_ratio) - needed.begin();
        return static_cast<double>(found) / static_cast<double>(needed.size());
    };
    return share(moves.up) >= wanted_power && share(moves.down) >= wanted_power;
}

}  // namespace

std::optional<double> detectable_ratio_by_rounds(const std::vector<double>& log_ratios, int rounds, double level) {
    const std::optional<std::vector<double>> spread = centred(log_ratios);
    if (!spread || !rounds_can_reach(rounds, level)) {
        return std::nullopt;
    }
    const int drawn = std::min(rounds, most_rounds_drawn);
    const std::optional<needed_moves> moves = moves_of(*spread, drawn, level);
    if (!moves) {
        return std::nullopt;
    }
    const double move = wanted_move(*moves) * std::sqrt(static_cast<double>(drawn) / static_cast<double>(rounds));
    if (move > std::log(largest_detectable_ratio)) {
        return std::nullopt;
    }
    // Just past the move: at it exactly, the share is one draw short.
    return std::exp(move) * (1.0 + 1e-9);
}

std::optional<int> rounds_needed(const std::vector<double>& log_ratios, double ratio, double level) {
    const std::optional<std::vector<double>> spread = centred(log_ratios);
    if (!spread || !(ratio > 0.0) || ratio == 1.0) {
        return std::nullopt;
    }
    const double log_ratio = std::abs(std::log(ratio));
    int fewest = 1;
    while (!rounds_can_reach(fewest, level)) {
        ++fewest;
    }
    const auto enough = [&](int rounds) {
        const std::optional<needed_moves> moves = moves_of(*spread, rounds, level);
        return moves && found_both_ways(*moves, log_ratio);
    };
    if (fewest > most_rounds_drawn) {
        return std::nullopt;
    }
    if (!enough(most_rounds_drawn)) {
        // Beyond the drawn rounds the reach narrows as the root of the rounds.
        const std::optional<needed_moves> moves = moves_of(*spread, most_rounds_drawn, level);
        if (!moves) {
            return std::nullopt;
        }
        const double move = wanted_move(*moves);
        const double needed = std::ceil(most_rounds_drawn * (move / log_ratio) * (move / log_ratio));
        return needed > most_planned_runs ? std::nullopt : std::optional<int>(static_cast<int>(needed));
    }
    int low = fewest - 1;
    int high = most_rounds_drawn;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (enough(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace strovane::compare
