#include "compare/statistics/sign_flips.hpp"

#include "compare/statistics/walsh_averages.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace strovane::compare {
namespace {

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// Each round's weight, from the rank of its size among the rounds that
// came before it and itself (a tie counting half), r of k giving
// r / (k + 1) in `weight_steps` steps, at least one; 0 for a difference of
// 0, which is left out of the ranks as it is of the signs. The sizes so far
// are counted in a tree over their order, so that a round's rank costs the
// logarithm of the rounds, not the rounds.
//
// From the sizes in their order with where each came (none of 0).
std::vector<int> weights_by_arrival(const std::vector<std::pair<double, std::uint32_t>>& by_size, std::size_t rounds) {
    std::vector<int> weights(rounds, 0);
    std::vector<std::uint32_t> place(rounds, 0);  // from 1; 0 for a round of no size
    std::uint32_t distinct = 0;
    for (std::size_t at = 0; at < by_size.size(); ++at) {
        distinct += at == 0 || by_size[at].first != by_size[at - 1].first ? 1 : 0;
        place[by_size[at].second] = distinct;
    }
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(distinct) + 1, 0);   // a Fenwick tree of the sizes so far
    std::vector<std::uint32_t> alike(static_cast<std::size_t>(distinct) + 1, 0);  // the sizes so far at each place
    const auto up_to = [&](std::size_t places) {  // the sizes so far among the first `places` in order
        long long count = 0;
        for (std::size_t at = places; at > 0; at -= at & (~at + 1)) {
            count += seen[at];
        }
        return count;
    };
    long long sizes = 0;
    for (std::size_t at = 0; at < rounds; ++at) {
        const std::size_t own = place[at];
        if (own == 0) {
            continue;
        }
        const long long smaller = up_to(own - 1);
        const long long equal = alike[own]++;
        for (std::size_t node = own; node < seen.size(); node += node & (~node + 1)) {
            ++seen[node];
        }
        const long long doubled_rank = 2 + 2 * smaller + equal;
        ++sizes;
        const long long doubled_count = 2 * (sizes + 1);
        // Rounded half up: steps * rank / (count + 1).
        const long long weight = (weight_steps * 2 * doubled_rank + doubled_count) / (2 * doubled_count);
        weights[at] = static_cast<int>(std::max(1LL, weight));
    }
    return weights;
}

std::vector<int> arrival_weights(const std::vector<double>& differences) {
    std::vector<std::pair<double, std::uint32_t>> by_size;
    by_size.reserve(differences.size());
    for (std::size_t at = 0; at < differences.size(); ++at) {
        if (differences[at] != 0.0) {
            by_size.emplace_back(std::abs(differences[at]), static_cast<std::uint32_t>(at));
        }
    }
    std::sort(by_size.begin(), by_size.end());
    return weights_by_arrival(by_size, differences.size());
}

// The same for the differences less `shift`, from the differences' own
// order (`by_value`, their places by value): the sizes above the shift and
// those below it each come in order, and are merged in one pass rather
// than sorted again for every shift.
std::vector<int> arrival_weights_shifted(const std::vector<double>& differences,
                                         const std::vector<std::uint32_t>& by_value, double shift) {
    const auto split =
        static_cast<std::size_t>(std::partition_point(by_value.begin(), by_value.end(),
                                                      [&](std::uint32_t at) { return differences[at] < shift; }) -
                                 by_value.begin());
    std::vector<std::pair<double, std::uint32_t>> by_size;
    by_size.reserve(differences.size());
    std::size_t above = split;
    std::size_t below = split;
    while (above < by_value.size() && differences[by_value[above]] - shift == 0.0) {
        ++above;
    }
    while (above < by_value.size() || below > 0) {
        const double up = above < by_value.size() ? differences[by_value[above]] - shift : 0.0;
        const double down = below > 0 ? -(differences[by_value[below - 1]] - shift) : 0.0;
        const bool take_up = below == 0 || (above < by_value.size() &&
                                            std::pair{up, by_value[above]} < std::pair{down, by_value[below - 1]});
        if (take_up) {
            by_size.emplace_back(up, by_value[above++]);
        } else {
            by_size.emplace_back(down, by_value[--below]);
        }
    }
    return weights_by_arrival(by_size, differences.size());
}

// Past this many rounds, one look's chances are taken from the normal curve
// of the weighted sum, its mean and spread exactly those of the signs,
// rather than counted over every sum: counting costs the rounds squared (a
// thousand rounds, a second a test), the curve the rounds. From here on a
// tail at the levels held lies within 4 % of the count's at 201 rounds, 1 %
// at a thousand (bench/sign-flips-normal-curve.py).
constexpr std::size_t counted_rounds = 200;

// The chance, over the choices of signs, of a weighted sum of at most `sum`
// (of the weights `weights`), from the normal curve with its half-step.
double normal_lower_tail(const std::vector<int>& weights, long long sum) {
    double total = 0.0;
    double squares = 0.0;
    for (const int weight : weights) {
        total += weight;
        squares += static_cast<double>(weight) * weight;
    }
    if (squares == 0.0) {
        return 1.0;
    }
    const double z = (static_cast<double>(sum) + 0.5 - total / 2.0) / std::sqrt(squares / 4.0);
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Whether one look at many rounds leans beyond at `shift`: where the sums
// as far out as these rounds' hold no more than the error, on the curve.
bool one_look_leans(const std::vector<double>& differences, const std::vector<std::uint32_t>& by_value, double shift,
                    bool upward, double side_error) {
    const std::vector<int> weights = arrival_weights_shifted(differences, by_value, shift);
    long long against = 0;
    for (std::size_t at = 0; at < differences.size(); ++at) {
        const double shifted = differences[at] - shift;
        against += (upward ? shifted < 0.0 : shifted > 0.0) ? weights[at] : 0;
    }
    return normal_lower_tail(weights, against) <= side_error;
}

std::vector<std::uint32_t> places_by_value(const std::vector<double>& differences) {
    std::vector<std::uint32_t> by_value(differences.size());
    for (std::size_t at = 0; at < by_value.size(); ++at) {
        by_value[at] = static_cast<std::uint32_t>(at);
    }
    std::sort(by_value.begin(), by_value.end(),
              [&](std::uint32_t one, std::uint32_t other) { return differences[one] < differences[other]; });
    return by_value;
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

// The shift interval of one look over many rounds. The test turns once as
// the shift moves, and only at a Walsh average: the last shift that leans
// upward is sought by halves over the doubles, and the interval's end is
// the Walsh average just past it, found by counting (walsh_averages.hpp),
// so that no list of the averages is held.
shift_interval one_look_interval_by_halves(const std::vector<double>& differences, double side_error) {
    shift_interval interval;
    std::vector<double> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    const auto count = static_cast<std::size_t>(walsh_count(sorted.size()));
    const double reach = 1.0 + std::abs(sorted.front()) + std::abs(sorted.back());
    const std::vector<std::uint32_t> by_value = places_by_value(differences);
    const auto leans = [&](double shift, bool upward) {
        return one_look_leans(differences, by_value, shift, upward, side_error);
    };
    // The averages above the first key and at most the second.
    const auto averages_between = [&](std::uint64_t from, std::uint64_t to) {
        return walsh_at_most(sorted, from_key(to)) - walsh_at_most(sorted, from_key(from));
    };
    // Where the test turns lies near where Wilcoxon's signed-rank test
    // turns, whose ranks are the weights' own but for their steps: the
    // search starts between the Walsh averages a few of its spreads either
    // side of that rank where the test does turn there, and over all the
    // doubles otherwise.
    const double spread_of_ranks = std::sqrt(walsh_count(sorted.size()) * (2.0 * sorted.size() + 1.0) / 12.0);
    const double below_middle = walsh_count(sorted.size()) / 2.0 - normal_upper_point(side_error) * spread_of_ranks;
    const auto average_near = [&](double rank) {
        return walsh_at(sorted, static_cast<std::size_t>(std::clamp(rank, 0.0, static_cast<double>(count - 1))));
    };
    const double margin = std::max(64.0, 0.5 * spread_of_ranks);
    // Below every average the upward test leans or nothing does; above
    // every one, likewise the downward.
    if (leans(sorted.front() - reach, true)) {
        std::uint64_t leaning = ordered_key(sorted.front() - reach);
        std::uint64_t open = ordered_key(sorted.back() + reach);
        const double near_low = average_near(below_middle - margin);
        const double near_high = average_near(below_middle + margin);
        if (leans(near_low, true) && !leans(near_high, true)) {
            leaning = ordered_key(near_low);
            open = ordered_key(near_high);
        }
        // Halved until one average is left between the two: the test turns
        // there.
        while (open - leaning > 1 && averages_between(leaning, open) > 1) {
            const std::uint64_t middle = leaning + (open - leaning) / 2;
            (leans(from_key(middle), true) ? leaning : open) = middle;
        }
        const std::size_t past = walsh_at_most(sorted, from_key(leaning));
        interval.low = walsh_at(sorted, std::min(past, count - 1));
    }
    if (leans(sorted.back() + reach, false)) {
        std::uint64_t open = ordered_key(sorted.front() - reach);
        std::uint64_t leaning = ordered_key(sorted.back() + reach);
        const double above_middle = walsh_count(sorted.size()) - 1.0 - below_middle;
        const double near_low = average_near(above_middle - margin);
        const double near_high = average_near(above_middle + margin);
        if (!leans(near_low, false) && leans(near_high, false)) {
            open = ordered_key(near_low);
            leaning = ordered_key(near_high);
        }
        while (leaning - open > 1 && averages_between(open, leaning) > 1) {
            const std::uint64_t middle = open + (leaning - open) / 2;
            (leans(from_key(middle), false) ? leaning : open) = middle;
        }
        const std::size_t up_to = walsh_at_most(sorted, from_key(leaning));
        interval.high = walsh_at(sorted, up_to == 0 ? 0 : up_to - 1);
    }
    return interval;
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

double normal_upper_point(double tail) {
    double low = 0.0;
    double high = 40.0;
    for (int step = 0; step < 80; ++step) {
        const double middle = (low + high) / 2.0;
        (0.5 * std::erfc(middle / std::sqrt(2.0)) > tail ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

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
    if (!design.after_each_round() && differences.size() > counted_rounds) {
        return one_look_leans(differences, places_by_value(differences), shift, upward, side_error);
    }
    return crosses(shifted_by(differences, shift), upward, side_error, design);
}

shift_interval rounds_interval(const std::vector<double>& differences, double side_error, const look_design& design) {
    shift_interval interval;
    if (differences.empty() || !all_finite(differences) || !(side_error > 0.0)) {
        return interval;
    }
    if (!design.after_each_round() && differences.size() > counted_rounds) {
        return one_look_interval_by_halves(differences, side_error);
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
    if (differences.size() > counted_rounds) {
        return std::min(1.0, 2.0 * normal_lower_tail(weights, std::min(upward, total - upward)));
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
    std::vector<double> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    const auto count = static_cast<std::size_t>(walsh_count(sorted.size()));
    return count % 2 == 1 ? walsh_at(sorted, count / 2)
                          : walsh_at(sorted, count / 2 - 1) / 2.0 + walsh_at(sorted, count / 2) / 2.0;
}

double positive_share(const std::vector<double>& differences) { return walsh_share_above_zero(differences); }

bool rounds_can_reach(int rounds, double level) {
    return rounds >= 1 && std::ldexp(2.0, -std::min(rounds, 1000)) <= level;
}

std::optional<ratio_estimate> estimate_ratio_by_rounds(const std::vector<double>& log_ratios, double side_error,
                                                       const look_design& design) {
    const std::optional<double> middle = walsh_median(log_ratios);
    if (!middle) {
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
