#include "compare/statistics/walsh_averages.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace strovane::compare {
namespace {

double average(double first, double second) { return first / 2.0 + second / 2.0; }

// Each pair (i <= j) counted where `counted(average)` holds, `counted`
// true up to some average and false past it: as i grows the pairs counted
// with it end no later, so one pass of two ends finds them all.
template <typename up_to>
std::size_t counted_pairs(const std::vector<double>& sorted, up_to counted) {
    std::size_t count = 0;
    std::size_t end = sorted.size();  // one past the last j counted with i
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        while (end > i && !counted(average(sorted[i], sorted[end - 1]))) {
            --end;
        }
        if (end <= i) {
            break;
        }
        count += end - i;
    }
    return count;
}

}  // namespace

std::uint64_t ordered_key(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double from_key(std::uint64_t key) {
    return std::bit_cast<double>((key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key);
}

double walsh_count(std::size_t count) { return static_cast<double>(count) * (static_cast<double>(count) + 1.0) / 2.0; }

std::size_t walsh_at_most(const std::vector<double>& sorted, double value) {
    return counted_pairs(sorted, [value](double each) { return each <= value; });
}

std::size_t walsh_below(const std::vector<double>& sorted, double value) {
    return counted_pairs(sorted, [value](double each) { return each < value; });
}

double walsh_at(const std::vector<double>& sorted, std::size_t rank) {
    // The least value with more than `rank` averages at most it is an
    // average itself: the count grows only at one. Sought by halves over
    // the doubles between the least average and the greatest, until few
    // enough averages lie between the two ends to be listed and the one of
    // that rank picked out among them.
    const std::size_t few = 4 * sorted.size() + 64;
    // Below every average (-0 and +0 are one value to a count, not to the
    // keys).
    std::uint64_t low = ordered_key(std::nextafter(sorted.front(), -std::numeric_limits<double>::infinity()));
    std::uint64_t high = ordered_key(sorted.back());  // every average at most it
    std::size_t at_most_low = 0;
    std::size_t at_most_high = static_cast<std::size_t>(walsh_count(sorted.size()));
    while (high - low > 1 && at_most_high - at_most_low > few) {
        const std::uint64_t middle = low + (high - low) / 2;
        const std::size_t at_most = walsh_at_most(sorted, from_key(middle));
        if (at_most > rank) {
            high = middle;
            at_most_high = at_most;
        } else {
            low = middle;
            at_most_low = at_most;
        }
    }
    // One double left between the ends: every average there is that one
    // (a run of equal averages, as rounds of one difference make).
    if (high - low <= 1) {
        return from_key(high);
    }
    // The averages above `low` and at most `high`, row by row: in each row
    // they are those from the first above `low` to the last at most `high`,
    // both ends moving only down as the rows go on.
    const double above = from_key(low);
    const double up_to = from_key(high);
    std::vector<double> between;
    between.reserve(at_most_high - at_most_low);
    std::size_t first_above = sorted.size();
    std::size_t past_up_to = sorted.size();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        while (first_above > i && average(sorted[i], sorted[first_above - 1]) > above) {
            --first_above;
        }
        while (past_up_to > i && average(sorted[i], sorted[past_up_to - 1]) > up_to) {
            --past_up_to;
        }
        for (std::size_t j = std::max(first_above, i); j < std::max(past_up_to, i); ++j) {
            between.push_back(average(sorted[i], sorted[j]));
        }
    }
    const auto nth = between.begin() + static_cast<std::ptrdiff_t>(rank - at_most_low);
    std::nth_element(between.begin(), nth, between.end());
    return *nth;
}

double walsh_share_above_zero(const std::vector<double>& values) {
    if (values.empty()) {
        return 0.5;
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto at_most_zero = static_cast<double>(walsh_at_most(sorted, 0.0));
    const auto below_zero = static_cast<double>(walsh_below(sorted, 0.0));
    const double all = walsh_count(sorted.size());
    return (all - at_most_zero + (at_most_zero - below_zero) / 2.0) / all;
}

}  // namespace strovane::compare
