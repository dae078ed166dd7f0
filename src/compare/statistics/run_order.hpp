#pragma once

#include <string>
#include <vector>

#include "compare/reading/column.hpp"

namespace strovane::compare {

// Kendall's rank correlation of values against the order they come in, and
// its two-sided p-value: exact (the distribution of the number of
// inversions) where no two values tie and there are at most
// `largest_exact_trend_runs`; otherwise the normal approximation of tau-b
// with the variance corrected for ties. tau 0 and p 1 below three values.
struct trend_test {
    double tau = 0.0;
    double p_value = 1.0;
};
inline constexpr std::size_t largest_exact_trend_runs = 60;
trend_test kendall_trend(const std::vector<double>& values_in_order);

// A figure that moved steadily with the order in which a column's runs were
// made (p < noise_level): the first and the last run's values.
struct drift {
    std::size_t column = 0;
    figure which{};
    double first = 0.0;
    double last = 0.0;
    double p_value = 1.0;
};

// What the runs' time stamps tell: columns whose runs were all made before
// (or all after) the first column's, figures that drifted within a column,
// and the runs left out for having no time stamp.
struct run_order {
    std::vector<std::size_t> apart_from_first;  // columns not interleaved with the first
    std::vector<drift> drifts;
    int runs_without_time_stamp = 0;
    int trend_checks = 0;                   // figures of a label with enough runs to show a trend
    int columns_not_checked_for_drift = 0;  // past `most_runs_checked_for_drift`
};
// A column of more runs than this is not checked for drift: the test takes
// time in proportion to the square of its runs.
inline constexpr std::size_t most_runs_checked_for_drift = 2000;

run_order order_of_runs(const std::vector<column>& columns);

}  // namespace strovane::compare
