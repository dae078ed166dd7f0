#include "compare/statistics/sign_flips.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace strovane::compare {
namespace {

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// Each round's weight, from the rank of its size among the rounds that
// came before it and itself (a tie counting half), r of k giving
// r / (k + 1) in `weight_steps` steps, at least one; 0 for a difference of
// 0, which is left out of the ranks as it is of the signs.
std::vector<int> arrival_weights(const std::vector<double>& differences) {
    std::vector<int> weights(differences.size(), 0);
    std::vector<double> sizes;
    sizes.reserve(differences.size());
    for (std::size_t at = 0; at < differences.size(); ++at) {
        const double size = std::abs(differences[at]);
        if (size == 0.0) {
            continue;
        }
        long long doubled_rank = 2;
        for (const double earlier : sizes) {
            doubled_rank += earlier < size ? 2 : earlier == size ? 1 : 0;
        }
        sizes.push_back(size);
        const long long doubled_count = 2 * static_cast<long long>(sizes.size() + 1);
        // Rounded half up: steps * rank / (count + 1).
        const long long weight = (weight_steps * 2 * doubled_rank + doubled_count) / (2 * doubled_count);
        weights[at] = static_cast<int>(std::max(1LL, weight));
    }
    return weights;
}

// What the looks of a design may have spent by the look after `rounds`.
double spent_by(int rounds, int first, double side_error, const look_design& design, int last_round) {
    if (!design.after_each_round()) {
        return rounds == last_round ? side_error : 0.0;
    }
    if (rounds < first) {
        return 0.0;
    }
    const double first_share = std::ldexp(1.0, -first);
    if (design.most_rounds <= first) {
        return side_error;
    }
    const int later = std::min(rounds, design.most_rounds) - first;
    return first_share +
           (side_error - first_share) * static_cast<double>(later) / static_cast<double>(design.most_rounds - first);
}

// The signs' walk, round by round: the chance of each weighted sum among
// the choices of signs that have passed no look's boundary yet.
bool crosses(const std::vector<double>& shifted, bool upward, double side_error, const look_design& design) {
    const std::vector<int> weights = arrival_weights(shifted);
    const int first = first_look_for(side_error);
    const auto last_round = static_cast<int>(shifted.size());
    std::vector<double> chance = {1.0};
    double spent = 0.0;
    long long sum = 0;
    for (int round = 1; round <= last_round; ++round) {
        const auto at = static_cast<std::size_t>(round - 1);
        const int weight = weights[at];
        const bool counted = upward ? shifted[at] > 0.0 : shifted[at] < 0.0;
        sum += counted ? weight : 0;
        if (weight > 0) {
            chance.resize(chance.size() + static_cast<std::size_t>(weight), 0.0);
            for (std::size_t value = chance.size(); value-- > 0;) {
                const double with =
                    value >= static_cast<std::size_t>(weight) ? chance[value - static_cast<std::size_t>(weight)] : 0.0;
                chance[value] = chance[value] / 2.0 + with / 2.0;
            }
        }
        const double allowed = spent_by(round, first, side_error, design, last_round) - spent;
        if (!(allowed > 0.0)) {
            continue;
        }
        // The boundary: the lowest sum whose tail, with all above it, holds
        // no more than the look may spend.
        double tail = 0.0;
        std::size_t boundary = chance.size();
        while (boundary > 0 && tail + chance[boundary - 1] <= allowed) {
            tail += chance[--boundary];
        }
        if (boundary == chance.size()) {
            continue;
        }
        if (sum >= static_cast<long long>(boundary)) {
            return true;
        }
        spent += tail;
        std::fill(chance.begin() + static_cast<std::ptrdiff_t>(boundary), chance.end(), 0.0);
    }
    return false;
}

std::vector<double> shifted_by(const std::vector<double>& differences, double shift) {
    std::vector<double> shifted;
    shifted.reserve(differences.size());
    for (const double difference : differences) {
        shifted.push_back(difference - shift);
    }
    return shifted;
}

std::vector<double> sorted_walsh_averages(const std::vector<double>& differences) {
    std::vector<double> averages;
    averages.reserve(differences.size() * (differences.size() + 1) / 2);
    for (std::size_t first = 0; first < differences.size(); ++first) {
        for (std::size_t second = first; second < differences.size(); ++second) {
            averages.push_back(differences[first] / 2.0 + differences[second] / 2.0);
        }
    }
    std::sort(averages.begin(), averages.end());
    return averages;
}

}  // namespace

int first_look_for(double side_error) {
    int rounds = 1;
    while (rounds < 1000 && std::ldexp(1.0, -rounds) > side_error) {
        ++rounds;
    }
    return rounds;
}

bool leans_beyond(const std::vector<double>& differences, double shift, bool upward, double side_error,
                  const look_design& design) {
    if (differences.empty() || !all_finite(differences) || !(side_error > 0.0)) {
        return false;
    }
    return crosses(shifted_by(differences, shift), upward, side_error, design);
}

shift_interval rounds_interval(const std::vector<double>& differences, double side_error, const look_design& design) {
    shift_interval interval;
    if (differences.empty() || !all_finite(differences) || !(side_error > 0.0)) {
        return interval;
    }
    std::vector<double> averages = sorted_walsh_averages(differences);
    averages.erase(std::unique(averages.begin(), averages.end()), averages.end());
    // The test's outcome changes only where two rounds' sizes swap their
    // order or a round's sign turns, at a Walsh average: between two it is
    // one. Region j lies below averages[j], region `count` above them all.
    const std::size_t count = averages.size();
    const double reach = 1.0 + std::abs(averages.front()) + std::abs(averages.back());
    const auto inside = [&](std::size_t region) {
        if (region == 0) {
            return averages.front() - reach;
        }
        if (region == count) {
            return averages.back() + reach;
        }
        return averages[region - 1] / 2.0 + averages[region] / 2.0;
    };
    const auto leans = [&](std::size_t region, bool upward) {
        return crosses(shifted_by(differences, inside(region)), upward, side_error, design);
    };
    // The first region from below that the upward test leaves open, and the
    // first from above that the downward one does. One look's test turns
    // once as the shift moves, so it is sought by halves; the looks'
    // boundaries follow the weights, so there every region from the outside
    // in is tried until one is left open.
    std::size_t open_from_below = 0;
    std::size_t open_from_above = count;
    if (design.after_each_round()) {
        while (open_from_below < count && leans(open_from_below, true)) {
            ++open_from_below;
        }
        while (open_from_above > 0 && leans(open_from_above, false)) {
            --open_from_above;
        }
    } else {
        std::size_t leaning = 0;
        std::size_t open = count;
        if (leans(0, true)) {
            while (open - leaning > 1) {
                const std::size_t middle = leaning + (open - leaning) / 2;
                (leans(middle, true) ? leaning : open) = middle;
            }
            open_from_below = open;
        }
        std::size_t open_above = 0;
        std::size_t leaning_above = count;
        if (leans(count, false)) {
            while (leaning_above - open_above > 1) {
                const std::size_t middle = open_above + (leaning_above - open_above) / 2;
                (leans(middle, false) ? leaning_above : open_above) = middle;
            }
            open_from_above = open_above;
        }
    }
    if (open_from_below > 0) {
        interval.low = averages[open_from_below - 1];
    }
    if (open_from_above < count) {
        interval.high = averages[open_from_above];
    }
    return interval;
}

double rounds_p(const std::vector<double>& differences) {
    if (!all_finite(differences)) {
        return 1.0;
    }
    const std::vector<int> weights = arrival_weights(differences);
    long long total = 0;
    long long upward = 0;
    for (std::size_t at = 0; at < weights.size(); ++at) {
        total += weights[at];
        upward += differences[at] > 0.0 ? weights[at] : 0;
    }
    if (total == 0) {
        return 1.0;
    }
    std::vector<double> chance(static_cast<std::size_t>(total) + 1, 0.0);
    chance[0] = 1.0;
    long long reached = 0;
    for (const int weight : weights) {
        reached += weight;
        for (long long value = reached; value >= weight && weight > 0; --value) {
            chance[static_cast<std::size_t>(value)] += chance[static_cast<std::size_t>(value - weight)];
        }
    }
    // Counted as choices, then as chances: each choice of signs as likely.
    double choices = 0.0;
    for (const double each : chance) {
        choices += each;
    }
    const long long downward = total - upward;
    const long long nearer = std::min(upward, downward);
    double tail = 0.0;
    for (long long value = 0; value <= nearer; ++value) {
        tail += chance[static_cast<std::size_t>(value)];
    }
    return std::min(1.0, 2.0 * tail / choices);
}

std::optional<double> walsh_median(const std::vector<double>& differences) {
    if (differences.empty() || !all_finite(differences)) {
        return std::nullopt;
    }
    const std::vector<double> averages = sorted_walsh_averages(differences);
    const std::size_t count = averages.size();
    return count % 2 == 1 ? averages[count / 2] : averages[count / 2 - 1] / 2.0 + averages[count / 2] / 2.0;
}

double positive_share(const std::vector<double>& differences) {
    const std::size_t count = differences.size();
    if (count == 0) {
        return 0.5;
    }
    double above = 0.0;
    for (std::size_t first = 0; first < count; ++first) {
        for (std::size_t second = first; second < count; ++second) {
            const double sum = differences[first] + differences[second];
            above += sum > 0.0 ? 1.0 : sum == 0.0 ? 0.5 : 0.0;
        }
    }
    const auto averages = static_cast<double>(count) * (static_cast<double>(count) + 1.0) / 2.0;
    return above / averages;
}

bool rounds_can_reach(int rounds, double level) {
    return rounds >= 1 && std::ldexp(2.0, -std::min(rounds, 1000)) <= level;
}

std::optional<ratio_estimate> estimate_ratio_by_rounds(const std::vector<double>& log_ratios, double side_error,
                                                       const look_design& design) {
    const std::optional<double> middle = walsh_median(log_ratios);
    const double averages =
        static_cast<double>(log_ratios.size()) * (static_cast<double>(log_ratios.size()) + 1.0) / 2.0;
    if (!middle || averages > most_pairings) {
        return std::nullopt;
    }
    ratio_estimate result;
    result.estimate = std::exp(*middle);
    shift_interval interval = rounds_interval(log_ratios, side_error, design);
    result.confidence = 1.0 - 2.0 * side_error;
    if (!interval.low || !interval.high) {
        // The highest level these rounds allow at one look: every one of
        // them agreeing.
        const auto nonzero = static_cast<int>(
            std::count_if(log_ratios.begin(), log_ratios.end(), [](double value) { return value != 0.0; }));
        if (nonzero == 0) {
            return std::nullopt;
        }
        const double highest = std::ldexp(1.0, -nonzero);
        interval = rounds_interval(log_ratios, highest, look_design{});
        result.confidence = 1.0 - 2.0 * highest;
    }
    if (!interval.low || !interval.high || !(result.confidence > 0.0)) {
        return std::nullopt;
    }
    result.low = std::exp(*interval.low);
    result.high = std::exp(*interval.high);
    if (!std::isfinite(result.estimate) || !std::isfinite(result.high) || !(result.low > 0.0)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace strovane::compare
