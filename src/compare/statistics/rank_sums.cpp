#include "compare/statistics/rank_sums.hpp"

#include <algorithm>
#include <numeric>

namespace strovane::compare {

rank_sums rank_sums_of(const std::vector<long long>& ranks, std::size_t chosen) {
    rank_sums result;
    chosen = std::min(chosen, ranks.size());
    long long step = 0;
    for (const long long rank : ranks) {
        step = std::gcd(step, rank);
    }
    result.step = step > 0 ? step : 1;
    // The table runs up to the largest sum, that of the largest ranks.
    std::vector<long long> sorted = ranks;
    std::sort(sorted.rbegin(), sorted.rend());
    long long largest_sum = 0;
    for (std::size_t index = 0; index < chosen; ++index) {
        largest_sum += sorted[index] / result.step;
    }
    const auto width = static_cast<std::size_t>(largest_sum + 1);
    std::vector<double> ways((chosen + 1) * width, 0.0);
    ways[0] = 1.0;
    // The sums each size of subset reaches so far: only those are run
    // through, so that a size whose sums are few costs few steps.
    std::vector<long long> low(chosen + 1, 0);
    std::vector<long long> high(chosen + 1, -1);
    high[0] = 0;
    std::size_t seen = 0;
    for (const long long doubled : ranks) {
        const long long rank = doubled / result.step;
        ++seen;
        for (std::size_t size = std::min(seen, chosen); size >= 1; --size) {
            if (high[size - 1] < 0) {
                continue;
            }
            double* to = &ways[size * width];
            const double* from = &ways[(size - 1) * width];
            for (long long sum = low[size - 1]; sum <= high[size - 1]; ++sum) {
                to[sum + rank] += from[sum];
            }
            low[size] = high[size] < 0 ? low[size - 1] + rank : std::min(low[size], low[size - 1] + rank);
            high[size] = std::max(high[size], high[size - 1] + rank);
        }
    }
    if (high[chosen] < 0) {
        return result;
    }
    result.lowest = low[chosen];
    const double* last = &ways[chosen * width];
    result.ways.assign(last + low[chosen], last + high[chosen] + 1);
    result.total = std::accumulate(result.ways.begin(), result.ways.end(), 0.0);
    return result;
}

double rank_sums_cost(std::size_t chosen, std::size_t all, long long largest_rank) {
    const auto k = static_cast<double>(chosen);
    const auto n = static_cast<double>(all);
    const auto r = static_cast<double>(largest_rank);
    // A subset of t ranks reaches at most t * r + 1 sums; each rank runs
    // through those of every size below `chosen`.
    const double steps = n * (k + r * k * (k - 1.0) / 2.0);
    const double cells = (k + 1.0) * (k * r + 1.0);
    return std::max(steps, cells);
}

}  // namespace strovane::compare
