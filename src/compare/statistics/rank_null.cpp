#include "compare/statistics/rank_null.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compare/statistics/rank_sums.hpp"

namespace strovane::compare {
namespace {

// Chance past `distance` standard deviations, both sides.
double both_tails(double distance) { return std::erfc(distance / std::sqrt(2.0)); }

}  // namespace

bool exact_test_for(int first_runs, int second_runs) {
    const auto smaller = static_cast<std::size_t>(std::max(0, std::min(first_runs, second_runs)));
    const auto all = static_cast<std::size_t>(std::max(0, first_runs) + std::max(0, second_runs));
    // Doubled mid-ranks may be odd: a rank up to twice the runs.
    return rank_sums_cost(smaller, all, 2 * static_cast<long long>(all)) <= largest_exact_cost;
}

double untied_u_variance(double first_runs, double second_runs) {
    return first_runs * second_runs * (first_runs + second_runs + 1.0) / 12.0;
}

double normal_point(double tail) {
    double low = 0.0;
    double high = 40.0;
    for (int step = 0; step < 100; ++step) {
        const double middle = (low + high) / 2.0;
        (both_tails(middle) / 2.0 > tail ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

std::vector<long long> doubled_ranks_of(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<long long> ranks(values.size());
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start;
        while (end + 1 < order.size() && values[order[end + 1]] == values[order[start]]) {
            ++end;
        }
        const auto doubled = static_cast<long long>(start) + 1 + static_cast<long long>(end) + 1;
        for (std::size_t at = start; at <= end; ++at) {
            ranks[order[at]] = doubled;
        }
        start = end + 1;
    }
    return ranks;
}

bool exact_signed_test_for(std::size_t rounds) {
    // Each doubled rank runs once through the sums reached so far, at most
    // rounds (rounds + 1) of them.
    const auto n = static_cast<double>(rounds);
    return n * n * (n + 1.0) <= largest_exact_cost;
}

rank_null rank_null::of_signed_ranks(const std::vector<long long>& doubled_ranks) {
    rank_null null;
    double sum = 0.0;
    double squares = 0.0;
    for (const long long doubled : doubled_ranks) {
        sum += static_cast<double>(doubled);
        squares += static_cast<double>(doubled) * static_cast<double>(doubled);
    }
    if (exact_signed_test_for(doubled_ranks.size())) {
        long long step = 0;
        for (const long long doubled : doubled_ranks) {
            step = std::gcd(step, doubled);
        }
        step = step > 0 ? step : 1;
        long long largest = 0;
        for (const long long doubled : doubled_ranks) {
            largest += doubled / step;
        }
        std::vector<double> ways(static_cast<std::size_t>(largest + 1), 0.0);
        ways[0] = 1.0;
        long long reached = 0;
        for (const long long doubled : doubled_ranks) {
            const long long rank = doubled / step;
            for (long long at = reached; at >= 0; --at) {
                ways[static_cast<std::size_t>(at + rank)] += ways[static_cast<std::size_t>(at)];
            }
            reached += rank;
        }
        // A doubled rank sum D is W+ = D / 2.
        null.u_per_step_ = static_cast<double>(step) / 2.0;
        null.u_at_lowest_ = 0.0;
        null.at_most_.resize(ways.size());
        double running = 0.0;
        for (std::size_t index = 0; index < ways.size(); ++index) {
            running += ways[index];
            null.at_most_[index] = running;
        }
        null.total_ = running;
        return null;
    }
    null.mean_ = sum / 4.0;
    null.variance_ = squares / 16.0;
    return null;
}

rank_null rank_null::signed_untied(std::size_t rounds) {
    std::vector<long long> ranks(rounds);
    for (std::size_t index = 0; index < rounds; ++index) {
        ranks[index] = 2 * (static_cast<long long>(index) + 1);
    }
    return of_signed_ranks(ranks);
}

rank_null rank_null::of_ranks(const std::vector<long long>& doubled_ranks, std::size_t drawn) {
    rank_null null;
    const auto k = static_cast<double>(drawn);
    const auto all = static_cast<double>(doubled_ranks.size());
    const double rest = all - k;
    if (exact_test_for(static_cast<int>(drawn), static_cast<int>(doubled_ranks.size() - drawn))) {
        const rank_sums sums = rank_sums_of(doubled_ranks, drawn);
        // A doubled rank sum D is U = D / 2 - k (k + 1) / 2.
        null.u_per_step_ = static_cast<double>(sums.step) / 2.0;
        null.u_at_lowest_ = static_cast<double>(sums.lowest) * null.u_per_step_ - k * (k + 1.0) / 2.0;
        null.at_most_.resize(sums.ways.size());
        double running = 0.0;
        for (std::size_t index = 0; index < sums.ways.size(); ++index) {
            running += sums.ways[index];
            null.at_most_[index] = running;
        }
        null.total_ = sums.total;
        return null;
    }
    std::vector<long long> sorted = doubled_ranks;
    std::sort(sorted.begin(), sorted.end());
    double tie_term = 0.0;
    for (std::size_t start = 0; start < sorted.size();) {
        std::size_t end = start;
        while (end < sorted.size() && sorted[end] == sorted[start]) {
            ++end;
        }
        const auto tied = static_cast<double>(end - start);
        tie_term += tied * tied * tied - tied;
        start = end;
    }
    null.mean_ = k * rest / 2.0;
    null.variance_ = all > 1.0 ? k * rest / 12.0 * ((all + 1.0) - tie_term / (all * (all - 1.0))) : 0.0;
    return null;
}

rank_null rank_null::untied(int drawn, int rest) {
    std::vector<long long> ranks(static_cast<std::size_t>(std::max(0, drawn) + std::max(0, rest)));
    for (std::size_t index = 0; index < ranks.size(); ++index) {
        ranks[index] = 2 * (static_cast<long long>(index) + 1);
    }
    return of_ranks(ranks, static_cast<std::size_t>(std::max(0, drawn)));
}

double rank_null::two_sided_p(double u) const {
    if (at_most_.empty()) {
        if (!(variance_ > 0.0)) {
            return 1.0;
        }
        const double distance = std::max(0.0, std::abs(u - mean_) - 0.5);
        return std::min(1.0, both_tails(distance / std::sqrt(variance_)));
    }
    if (!(total_ > 0.0)) {
        return 1.0;
    }
    // A U the table holds lands on a whole index; the slack keeps rounding
    // from moving it to the next.
    const double index = (u - u_at_lowest_) / u_per_step_;
    const auto last = static_cast<double>(at_most_.size() - 1);
    const double low = std::floor(index + 1e-9);
    const double high = std::ceil(index - 1e-9);
    const double at_most = low < 0.0 ? 0.0 : at_most_[static_cast<std::size_t>(std::min(low, last))];
    const double below_high = high < 1.0 ? 0.0 : at_most_[static_cast<std::size_t>(std::min(high, last + 1.0)) - 1];
    const double at_least = high > last ? 0.0 : total_ - below_high;
    return std::min(1.0, 2.0 * std::min(at_most, at_least) / total_);
}

rank_null::interval_rank rank_null::interval_at(double level, std::size_t limit) const {
    interval_rank rank;
    if (at_most_.empty()) {
        // The largest k whose U below it, k - 1, lies past the level's point
        // with the test's own half step: |k - 1 - mean| - 1/2 at least z sd.
        const double spread = std::sqrt(variance_);
        const double k = std::floor(mean_ + 0.5 - normal_point(level / 2.0) * spread);
        rank.k = static_cast<std::size_t>(std::clamp(k, 1.0, static_cast<double>(std::max<std::size_t>(1, limit))));
    } else {
        while (rank.k < limit && two_sided_p(static_cast<double>(rank.k)) <= level) {
            ++rank.k;
        }
    }
    rank.outside = two_sided_p(static_cast<double>(rank.k) - 1.0);
    return rank;
}

}  // namespace strovane::compare
